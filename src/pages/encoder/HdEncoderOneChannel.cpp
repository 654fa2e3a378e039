/*
 * Defines the 1-channel HD encoder's two fixed-length layouts: the video/audio block on 0x60/0x61
 * and the system block on 0x64/0x65. Their fields are declared in the header. Neither layout sets
 * a request frame, and for each the minimum length equals the size.
 */
#include "pages/encoder/HdEncoderOneChannel.h"

namespace HdEncoderOneChannel {

namespace {

// In offset order these fields cover bytes 0-130 with no gap. The last, at 13, is 118 bytes wide,
// ending at 131 = kAvSize.
constexpr WireField kAvFields[] = {kInput,    kPictureFormat, kAudioBitrate, kProfile,   kEncodingMode, kLevel,
                                   kAvKept6,  kVolume,        kAvKept9,      kInputMask, kAvKept13};
// These fields cover bytes 0-210. The reserved run at 77 is 128 bytes, ending at 205, where TS ID,
// network ID and IP insert take two bytes each up to 211.
constexpr WireField kSystemFields[] = {kTotalBitrate, kInsertSdt, kProviderName, kProgramName, kProgramNumber,
                                       kPmtPid,       kVideoPid,  kAudioPid,     kPcrPid,      kSystemKept,
                                       kTsId,         kNetworkId, kIpInsertPort};

constexpr WireLayout kAv{.name = "HdEncoderAv",
                         .description = "HD 1-channel encoder video/audio block (our design)",
                         .readCommand = 0x60,
                         .writeCommand = 0x61,
                         .size = kAvSize,
                         .minimumLength = kAvSize,
                         .fields = kAvFields};
constexpr WireLayout kSystem{.name = "HdEncoderSystem",
                             .description = "HD 1-channel encoder program block and TS identity (our design)",
                             .readCommand = 0x64,
                             .writeCommand = 0x65,
                             .size = kSystemSize,
                             .minimumLength = kSystemSize,
                             .fields = kSystemFields};

}  // namespace

const WireLayout& AvLayout() { return kAv; }
const WireLayout& SystemLayout() { return kSystem; }

}  // namespace HdEncoderOneChannel
