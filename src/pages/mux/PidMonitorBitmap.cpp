#include "pages/mux/PidMonitorBitmap.h"

namespace PidMonitorBitmap {

namespace {

constexpr WireField kFields[] = {kBitmap};
constexpr std::uint8_t kRequest[kRequestSize] = {};

constexpr WireLayout kLayout{.name = "PidMonitorBitmap",
                             .description = "PID monitor of the ASI scrambler: the PIDs present in the stream",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kRequest}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

std::vector<std::uint16_t> PresentPids(std::span<const std::uint8_t> bitmap) {
  std::vector<std::uint16_t> pids;
  if (bitmap.size() < kSize) return pids;
  for (std::uint32_t pid = 0; pid < kPidCount; ++pid)
    if (bitmap[pid / 8] & (0x80u >> (pid % 8))) pids.push_back(std::uint16_t(pid));
  return pids;
}

std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids) {
  std::vector<std::uint8_t> bitmap(kSize, 0);
  for (std::uint16_t pid : pids)
    if (pid < kPidCount) bitmap[pid / 8] |= std::uint8_t(0x80u >> (pid % 8));
  return bitmap;
}

}  // namespace PidMonitorBitmap
