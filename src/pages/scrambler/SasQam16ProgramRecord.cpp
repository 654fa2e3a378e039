/*
 * Builds the layout of the 286-byte 16-channel program record. The 32-bit channels word covers
 * bytes 0-3, and every common field sits kShift bytes later than in the multiplex record.
 */
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace SasQam16ProgramRecord {

namespace {

// ShiftFields moves each common offset by 3, so inputName lands at byte 4 and streamCount at byte
// 80.
constexpr auto kFields =
    JoinFields(std::array<WireField, 1>{kChannels}, ShiftFields(SasProgramFields::kCommon, kShift));
constexpr WireRecordArray kArrays[] = {kStreams};

constexpr WireLayout kLayout{.name = "SasQam16ProgramRecord",
                             .description = "Program record of the 16-channel IP QAM modulator (286 bytes)",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace SasQam16ProgramRecord
