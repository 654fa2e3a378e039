#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wire/WireLayout.h"

// The PID filter table: a 1024-byte bitmap of the 8192 PIDs, PID p at bit
// (7 - p mod 8) of byte p / 8; a set bit removes the PID from the output.
// Read with 0x37 [0] and written with 0x38 and the bitmap; the keyed form
// names an output (two-output multiplexer: 1 = A, 2 = B) or a channel in a
// byte before the bitmap, both ways.
namespace PidFilterBitmap {

constexpr std::uint8_t kReadCommand = 0x37;
constexpr std::uint8_t kWriteCommand = 0x38;
constexpr std::size_t kSize = 1024;
constexpr std::size_t kPidCount = 8192;

constexpr WireField kBitmap{.name = "bitmap", .label = "Filtered PIDs", .offset = 0, .width = kSize,
                            .format = FieldFormat::kBytes};
inline constexpr WireField kKeyFields[] = {{.name = "key", .label = "Output or channel", .offset = 0}};

const WireLayout& Layout();
const WireLayout& KeyedLayout();

// The PIDs whose bits are set, ascending; nothing from a bitmap shorter than
// 1024 bytes.
std::vector<std::uint16_t> PidsOf(std::span<const std::uint8_t> bitmap);
// A bitmap with the given PIDs set; PIDs from 8192 on are ignored.
std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids);

}  // namespace PidFilterBitmap
