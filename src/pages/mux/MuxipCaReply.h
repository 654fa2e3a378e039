#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The multi-input multiplex page's 0x24 reply (request [0]): the SAS CA
// block from byte 16 (218 bytes in all) and, from the DTMB SAS-MUX
// modulator, the number of its modules at byte 218.
namespace MuxipCaReply {

constexpr std::uint8_t kReadCommand = 0x24;
constexpr std::size_t kSize = 219;
constexpr std::size_t kMinimum = 218;
constexpr std::size_t kBlockOffset = 16;

constexpr WireField kModules{.name = "modules", .label = "Modules", .offset = 218, .minimum = 1, .maximum = 4};

// Fields and CA entries at their place in the reply; "modules" a tail field.
const WireLayout& Layout();

}  // namespace MuxipCaReply
