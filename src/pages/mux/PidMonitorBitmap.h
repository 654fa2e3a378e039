#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wire/WireLayout.h"

// The PID monitor of the ASI scrambler: 0x70 with seven zero bytes; the reply
// is a 1024-byte bitmap of the PIDs present in the stream, PID p at bit
// (7 - p mod 8) of byte p / 8. The device's frames carry no CRC of their own
// over the bitmap, so a shorter reply is not taken as a bitmap at all.
namespace PidMonitorBitmap {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::size_t kSize = 1024;
constexpr std::size_t kRequestSize = 7;
constexpr std::uint16_t kPidCount = 8192;

constexpr WireField kBitmap{.name = "bitmap", .label = "PID bitmap", .offset = 0, .width = kSize,
                            .format = FieldFormat::kBytes};

const WireLayout& Layout();

// The present PIDs in ascending order; nothing for a bitmap shorter than 1024 bytes.
std::vector<std::uint16_t> PresentPids(std::span<const std::uint8_t> bitmap);
// The bitmap of a set of PIDs (PIDs above 0x1FFF are left out).
std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids);

}  // namespace PidMonitorBitmap
