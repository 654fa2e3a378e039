/*
 * Builds the two ASI monitor layouts over the same four fields and seven-byte reply. They differ
 * only in the request. The plain layout sends none, while the two-output layout starts from output
 * 1, and its one-byte output field, limited to 1 or 2, can change that.
 */
#include "pages/mux/AsiMonitorStatus.h"

namespace AsiMonitorStatus {

namespace {

constexpr WireField kFields[] = {kProgramCount, kBitrate, kLocked, kLockBitrate};
constexpr std::uint8_t kOutputA[] = {1};

constexpr WireLayout kLayout{.name = "AsiMonitorStatus",
                             .description = "ASI monitor poll: program count, output bitrate, input locks",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
constexpr WireLayout kAB{.name = "AsiMonitorStatusAB",
                         .description = "ASI monitor poll of the two-output multiplexer, per output",
                         .readCommand = kReadCommand,
                         .size = kSize,
                         .minimumLength = kSize,
                         .fields = kFields,
                         .request = {.initial = kOutputA, .fields = kRequestFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& ABLayout() { return kAB; }

}  // namespace AsiMonitorStatus
