#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A set of the 8192 PIDs as devices send it: 1024 bytes, PID p at bit
// (7 - p mod 8) of byte p / 8. The PID filter table and the PID monitor
// both use it.
namespace PidBitmap {

constexpr std::size_t kSize = 1024;
constexpr std::size_t kPidCount = 8192;

// The PIDs whose bits are set, ascending; nothing from a bitmap shorter than
// 1024 bytes (such a reply is not a bitmap at all).
std::vector<std::uint16_t> Pids(std::span<const std::uint8_t> bitmap);
// The bitmap with the given PIDs set; PIDs from 8192 on are left out.
std::vector<std::uint8_t> Of(std::span<const std::uint16_t> pids);

}  // namespace PidBitmap
