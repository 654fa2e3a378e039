/*
 * Exposes the 65-byte status reply of the 16-channel modulator: the lock byte shared with the
 * multi-output layout, then sixteen bitrates grouped four per 16-byte module. For example, module
 * 2, channel 1 sits at byte 37.
 */
#include "pages/modulator/Qam16Status.h"

namespace Qam16Status {

namespace {

constexpr WireField kFields[] = {MultiQamStatus::kLocked};
constexpr WireRecordArray kArrays[] = {kChannels};

constexpr WireLayout kLayout{.name = "Qam16Status",
                             .description = "Status of the 16-channel IP QAM modulator: sixteen channel bitrates",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace Qam16Status
