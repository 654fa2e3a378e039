/*
 * Converts between a PID list and the 1024-byte bitmap, most significant bit first, that devices
 * send.
 */
#include "pages/mux/PidBitmap.h"

namespace PidBitmap {

std::vector<std::uint16_t> Pids(std::span<const std::uint8_t> bitmap) {
  std::vector<std::uint16_t> pids;
  if (bitmap.size() < kSize) return pids;
  // PID 9 is bit 0x40 of byte 1, and the scan yields PIDs in ascending order.
  for (std::size_t pid = 0; pid < kPidCount; ++pid)
    if (bitmap[pid / 8] & (0x80u >> (pid % 8))) pids.push_back(std::uint16_t(pid));
  return pids;
}

std::vector<std::uint8_t> Of(std::span<const std::uint16_t> pids) {
  std::vector<std::uint8_t> bitmap(kSize, 0);
  // A duplicate PID sets the same bit again, so the bitmap holds it once.
  for (std::uint16_t pid : pids)
    if (pid < kPidCount) bitmap[pid / 8] |= std::uint8_t(0x80u >> (pid % 8));
  return bitmap;
}

}  // namespace PidBitmap
