#include "pages/mux/PidFilterBitmap.h"

namespace PidFilterBitmap {

namespace {

constexpr WireField kFields[] = {kBitmap};
constexpr std::uint8_t kKey[] = {0};
constexpr std::uint8_t kKeyOne[] = {1};

constexpr WireLayout kLayout{.name = "PidFilterBitmap",
                             .description = "PID filter bitmap: 0x37 [0], written by 0x38",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kKey}};

constexpr WireLayout kKeyed{.name = "PidFilterBitmapKeyed",
                            .description = "PID filter bitmap of one output or channel: 0x37 [key] -> [key, bitmap]",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = kSize,
                            .minimumLength = kSize,
                            .fields = kFields,
                            .request = {.initial = kKeyOne, .fields = kKeyFields},
                            .recordOffset = 1,
                            .writePrefix = {.initial = kKeyOne, .fields = kKeyFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& KeyedLayout() { return kKeyed; }

std::vector<std::uint16_t> PidsOf(std::span<const std::uint8_t> bitmap) {
  std::vector<std::uint16_t> pids;
  if (bitmap.size() < kSize) return pids;
  for (std::size_t pid = 0; pid < kPidCount; ++pid)
    if (bitmap[pid / 8] & (0x80 >> (pid % 8))) pids.push_back(std::uint16_t(pid));
  return pids;
}

std::vector<std::uint8_t> BitmapOf(std::span<const std::uint16_t> pids) {
  std::vector<std::uint8_t> bitmap(kSize, 0);
  for (std::uint16_t pid : pids)
    if (pid < kPidCount) bitmap[pid / 8] |= std::uint8_t(0x80 >> (pid % 8));
  return bitmap;
}

}  // namespace PidFilterBitmap
