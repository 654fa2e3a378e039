#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/mux/PidBitmap.h"
#include "wire/WireLayout.h"

// The PID monitor of the ASI scrambler: 0x70 with seven zero bytes; the reply
// is the PID bitmap (PidBitmap.h) of the PIDs present in the stream. The
// device's frames carry no CRC of their own over the bitmap, so a shorter
// reply is not taken as a bitmap at all.
namespace PidMonitorBitmap {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::size_t kSize = PidBitmap::kSize;
constexpr std::size_t kRequestSize = 7;

constexpr WireField kBitmap{.name = "bitmap", .label = "PID bitmap", .offset = 0, .width = kSize,
                            .format = FieldFormat::kBytes};

const WireLayout& Layout();

// The present PIDs, and the bitmap of a set of them.
inline std::vector<std::uint16_t> PresentPids(std::span<const std::uint8_t> bitmap) { return PidBitmap::Pids(bitmap); }
inline std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids) { return PidBitmap::Of(pids); }

}  // namespace PidMonitorBitmap
