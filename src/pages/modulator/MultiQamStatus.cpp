/*
 * Publishes the wire layout of the 17-byte reply to the 0x40 poll: the lock-flag byte at offset 0,
 * then the four-entry bitrate array from byte 1. It has a read command and no write command.
 */
#include "pages/modulator/MultiQamStatus.h"

namespace MultiQamStatus {

namespace {

constexpr WireField kFields[] = {kLocked};
constexpr WireRecordArray kArrays[] = {kOutputs};

constexpr WireLayout kLayout{.name = "MultiQamStatus",
                             .description = "Status of the multi-output modulators: input locks, output bitrates",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MultiQamStatus
