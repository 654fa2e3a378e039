#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/mux/PidBitmap.h"
#include "wire/WireLayout.h"

// The PID filter table: a PID bitmap (PidBitmap.h); a set bit removes the PID
// from the output.
// Read with 0x37 [0] and written with 0x38 and the bitmap; the keyed form
// names an output (two-output multiplexer: 1 = A, 2 = B) or a channel in a
// byte before the bitmap, both ways.
namespace PidFilterBitmap {

constexpr std::uint8_t kReadCommand = 0x37;
constexpr std::uint8_t kWriteCommand = 0x38;
constexpr std::size_t kSize = PidBitmap::kSize;
constexpr std::size_t kPidCount = PidBitmap::kPidCount;

constexpr WireField kBitmap{.name = "bitmap", .label = "Filtered PIDs", .offset = 0, .width = kSize,
                            .format = FieldFormat::kBytes};
inline constexpr WireField kKeyFields[] = {{.name = "key", .label = "Output or channel", .offset = 0}};

const WireLayout& Layout();
const WireLayout& KeyedLayout();

// The filtered PIDs, and the bitmap of a set of them.
inline std::vector<std::uint16_t> PidsOf(std::span<const std::uint8_t> bitmap) { return PidBitmap::Pids(bitmap); }
inline std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids) { return PidBitmap::Of(pids); }

}  // namespace PidFilterBitmap
