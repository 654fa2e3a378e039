#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Parameter payloads of the encoder output page (read 0x33 with eight zero
// bytes, write 0x34), one layout per shape a device answers with.
namespace EncoderOutputPayload {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kRequestSize = 8;

// Modulation standards as the payloads number them.
enum Standard : std::uint8_t { kDvbt = 0, kDvbc = 1, kDtmb = 2 };
inline constexpr NamedValue kStandards[] = {{kDvbt, "DVB-T"}, {kDvbc, "DVB-C"}, {kDtmb, "DTMB"}};

// Where the single-RF payloads keep their standard, and how long they are
// without a modulator block.
constexpr std::size_t kStandardOffset = 45;
constexpr std::size_t kModulatedHeadSize = 46;
// The 16- and 12-channel forms lead with eight bytes (the channel count first).
constexpr std::size_t kHeadSize = 8;

constexpr WireField kStandard{.name = "standard", .label = "Modulation standard", .offset = kStandardOffset,
                              .format = FieldFormat::kList, .values = kStandards};

// The block alone: 4- and 8-channel encoders without modulator.
const WireLayout& Layout();
// One RF output in DVB-T or DTMB (standard byte 0 or 2); the block optional.
const WireLayout& TerrestrialLayout();
// One RF output in DVB-C (an odd standard byte); the block optional.
const WireLayout& CableLayout();
// 4/8/12/16-channel encoders: eight leading bytes, then the output block.
const WireLayout& Layout16();
// 12-channel encoder with two RF outputs: eight leading bytes (count,
// standard), the output block, the dual RF block.
const WireLayout& DualRf12Layout();
// 8-channel encoder with two RF outputs: the output block, the dual RF block
// (count and standard travel in the reply header).
const WireLayout& DualRf8Layout();

}  // namespace EncoderOutputPayload
