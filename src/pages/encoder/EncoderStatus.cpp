/*
 * Defines the three status reply layouts read with command 0x40, none of which has a write
 * command: a plain one, a 16-channel one and a dual-RF one. Each reuses the shared bitrate and
 * alarm fields from the header and adds its own. The two larger layouts also carry an array of
 * four-byte channel bitrates, built by repeating the single kChannelBitrate field.
 */
#include "pages/encoder/EncoderStatus.h"

namespace EncoderStatus {

namespace {

// This is one 4-byte bitrate at offset 0. With a stride of 4, entry n of an array sits at the
// array's offset plus 4n.
constexpr std::array<WireField, 1> kRate{kChannelBitrate};

constexpr WireField kFields[] = {kBitrate, kAlarms, kAlarms2};
constexpr WireField kFields16[] = {kBitrate, kAlarms, kAlarms2, kHeadByte7, kWorkingTime, kAlarms16Low, kAlarms16High};
constexpr WireField kFieldsDual[] = {kBitrate, kAlarms, kBitrate2};

constexpr WireRecordArray kRates16[] = {
    {.name = "channels", .offset = kChannelBitrates16Offset, .stride = 4, .maxCount = kChannelBitrates16Count,
     .fields = kRate}};
constexpr WireRecordArray kRatesDual[] = {
    {.name = "channels", .offset = kChannelBitratesDualOffset, .stride = 4, .maxCount = kChannelBitratesDualCount,
     .fields = kRate}};

// Bytes 0-5 are required, covering the bitrate at 1-4 and the alarms at 5. Status byte 6 may be
// absent.
constexpr WireLayout kLayout{.name = "EncoderStatus",
                             .description = "Encoder status: output bitrate and channel alarms",
                             .readCommand = kCommand,
                             .size = 7,
                             .minimumLength = 6,
                             .fields = kFields};
// The size is 22 + 4 × 12 = 70. The minimum of 20 covers the fields through the high alarm byte at
// 19, but not the rates.
constexpr WireLayout kLayout16{.name = "EncoderStatus16",
                               .description = "Status of the 4/8/16-channel and 12-channel encoders",
                               .readCommand = kCommand,
                               .size = kChannelBitrates16Offset + 4 * kChannelBitrates16Count,
                               .minimumLength = 20,
                               .fields = kFields16,
                               .arrays = kRates16};
// Eight rates starting at byte 9 end at byte 40. Bitrate2 at bytes 49-52 makes 53 bytes, yet only
// 6 are required.
constexpr WireLayout kDual{.name = "EncoderStatusDualRf",
                           .description = "Status of the 8in1 HD encoder with two RF outputs",
                           .readCommand = kCommand,
                           .size = 53,
                           .minimumLength = 6,
                           .fields = kFieldsDual,
                           .arrays = kRatesDual};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& Layout16() { return kLayout16; }
const WireLayout& DualRfLayout() { return kDual; }

}  // namespace EncoderStatus
