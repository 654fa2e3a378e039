/*
 * Defines three per-channel settings layouts, all on read 0x60 and write 0x61: the HD layout, the
 * Kind3 H.264 module layout and the SD module layout. LayoutOfReply picks one of them for a given
 * reply. The read request is nine bytes, with the channel written at kChannelOffset. The Kind3 and
 * SD layouts guard the kind byte, and LayoutOfReply makes the same test after first checking the
 * marker byte.
 */
#include "pages/encoder/HdEncoderSettings.h"

namespace HdEncoderSettings {

namespace {

constexpr WireField kKept6{.name = "reserved6", .label = "Reserved", .offset = kBlock + 6,
                           .role = FieldRole::kReserved};

// Writes send zeros before the channel byte (kind 1: before the kind byte).
constexpr WireField kHead1{.name = "head1", .label = "Reserved", .offset = 1, .width = 5,
                           .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};
// The SD form zeros bytes 0-6 on write. The HD forms zero only bytes 1-5, after the marker.
constexpr WireField kSdHead{.name = "head0", .label = "Reserved", .offset = 0, .width = 7,
                            .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};

// The HD and Kind3 lists share the head, channel, bitrate, name, PID and input-format fields. They
// differ only in the video/audio fields between these.
constexpr WireField kHdFields[] = {
    kMarker,   kHead1, kChannelCount, kKind,        kChannel,   kInput,         kPictureFormat, kAudioBitrate, kProfile,
    kRateControl, kLevel,     kKept6,       kVariant,   kVolume,        kAspect,        kContrast,     kFrameMode,
    kBrightness, kAudioMode,  kHue,         kStbType,   kAudioInterface, kScaler,       kHorizontal,   kVertical,
    kVideoBitrate, kProviderName, kProgramName, kProgramNumber, kPmtPid, kVideoPid,     kAudioPid,     kPcrPid,
    kInputFormat};
constexpr WireField kKind3Fields[] = {
    kMarker,        kHead1, kChannelCount, kKind,        kChannel,      kK3PictureFormat, kK3AudioBitrate, kK3Profile,
    kK3RateControl, kK3Level,      kK3Volume,    kK3AudioMode,  kK3FrameMode,     kK3Aspect,       kVideoBitrate,
    kProviderName,  kProgramName,  kProgramNumber, kPmtPid,     kVideoPid,        kAudioPid,       kPcrPid,
    kInputFormat};
constexpr WireField kSdFields[] = {kSdHead, kSdKindField,    kSdStandard,   kSdOption,     kSdPictureSize,  kSdAudioCoding,
                                   kSdSampling,     kSdAudioBitrate, kSdAudioMode, kSdVideoBitrate, kSdProgramNumber,
                                   kSdPmtPid,       kSdVideoPid,   kSdAudioPid,   kSdPcrPid,       kSdRateControl,
                                   kSdProviderName, kSdProgramName};

// The request is nine bytes with the channel field written over them, so each read asks for one
// channel.
constexpr std::uint8_t kRequestBytes[9] = {};
constexpr WireField kRequestChannel[] = {{.name = "channel", .label = "Channel", .offset = kChannelOffset}};
constexpr WireFrameBytes kRequest{.initial = kRequestBytes, .fields = kRequestChannel};

// A reply is taken as Kind3 only when its kind byte equals kH264Kind, and as SD only when it
// equals kSdKind.
constexpr WireGuard kKind3Guard[] = {{.offset = kKindOffset, .value = kH264Kind}};
constexpr WireGuard kSdGuard[] = {{.offset = kKindOffset, .value = kSdKind}};

// The HD layout has no guard, so it is the layout used when neither kind matches.
constexpr WireLayout kHd{.name = "HdEncoderSettings",
                         .description = "HD encoder video/audio and program settings of one channel",
                         .readCommand = 0x60,
                         .writeCommand = 0x61,
                         .size = kSize,
                         .minimumLength = kSize,
                         .fields = kHdFields,
                         .request = kRequest};
constexpr WireLayout kKind3{.name = "HdEncoderSettingsKind3",
                            .description = "H.264 module of the 4/8/12-channel encoders: settings of one channel",
                            .readCommand = 0x60,
                            .writeCommand = 0x61,
                            .size = kSize,
                            .minimumLength = kSize,
                            .fields = kKind3Fields,
                            .request = kRequest,
                            .replyGuards = kKind3Guard};
constexpr WireLayout kSd{.name = "SdModuleSettings",
                         .description = "SD MPEG-2 module of an HD encoder: settings of the module",
                         .readCommand = 0x60,
                         .writeCommand = 0x61,
                         .size = kSdSize,
                         .minimumLength = kSdSize,
                         .fields = kSdFields,
                         .request = kRequest,
                         .replyGuards = kSdGuard};

}  // namespace

const WireLayout& Layout() { return kHd; }
const WireLayout& Kind3Layout() { return kKind3; }
const WireLayout& SdLayout() { return kSd; }

const WireLayout* LayoutOfReply(std::span<const std::uint8_t> payload) {
  // The kind byte must be present: a payload of kKindOffset bytes or fewer yields null instead of
  // being read past its end.
  if (payload.size() <= kKindOffset) return nullptr;
  // The marker is checked first, so a reply with kScalerMarker at byte 0 reads as HD whatever its
  // kind byte holds.
  if (payload[0] == kScalerMarker) return &kHd;
  if (payload[kKindOffset] == kSdKind) return &kSd;
  if (payload[kKindOffset] == kH264Kind) return &kKind3;
  // Any other kind falls back to the HD layout.
  return &kHd;
}

}  // namespace HdEncoderSettings
