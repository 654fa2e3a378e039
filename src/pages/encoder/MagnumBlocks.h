/*
 * Declares the record fields and value lists for three command pairs of the Magnum encoders, one
 * record per channel for each of video, audio and system settings. Field offsets are within one
 * record, and MagnumBlocks.cpp lays two records behind the pair byte. Several lists come from
 * SdEncoderBlocks, so those values carry the same names as on the SD pages.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/encoder/SdEncoderBlocks.h"
#include "wire/WireLayout.h"

// Video (0x60/0x61), audio (0x62/0x63) and system (0x64/0x65) settings of the
// 4- and 8-channel Magnum encoders (our design). The encoder chips serve two
// channels each, so every request, reply and write names a channel pair
// (0 = channels 1-2, ... 3 = channels 7-8) in its first byte and carries the
// two channels' records after it: "channels[0]" and "channels[1]".
namespace MagnumBlocks {

// Records are 32, 16 and 96 bytes long, and each field table below ends exactly at its record's
// size.
inline constexpr std::size_t kVideoSize = 32;
inline constexpr std::size_t kAudioSize = 16;
inline constexpr std::size_t kSystemSize = 96;
inline constexpr std::size_t kMaxPairs = 4;

// The wire value is the position in the list, so 0 selects MPEG-2.
inline constexpr NamedValue kEncodings[] = {{0, "MPEG-2"}, {1, "MPEG-4"}};
inline constexpr NamedValue kRescalers[] = {{0, "720*576"}, {1, "704*576"}, {2, "544*576"},
                                            {3, "480*576"}, {4, "352*576"}, {5, "352*288"}};
inline constexpr NamedValue kAspects[] = {{0, "4:3"}, {1, "16:9"}};
inline constexpr NamedValue kAudioTypes[] = {{0, "MPEG-1 Layer 2"}, {1, "AAC"}};
// The order differs from the kind-1 HD list: 0 here is 48KHz, not 44.1KHz.
inline constexpr NamedValue kSampleRates[] = {{0, "48KHz"}, {1, "44.1KHz"}, {2, "32KHz"}};
// Nine positions, 0-8. A byte of 4 reads as 192Kbps here, while the HD list reads 4 as 224Kbps.
inline constexpr NamedValue kAudioBitrates[] = {{0, "64Kbps"},  {1, "96Kbps"},  {2, "128Kbps"}, {3, "160Kbps"},
                                                {4, "192Kbps"}, {5, "224Kbps"}, {6, "256Kbps"}, {7, "320Kbps"},
                                                {8, "384Kbps"}};
inline constexpr NamedValue kAudioModes[] = {{0, "Stereo"}, {1, "Joint stereo"}, {2, "Dual channel"},
                                             {3, "Single channel"}};

// Video record (32 bytes).
constexpr WireField kEnable{.name = "enable", .label = "Enable", .offset = 0, .maximum = 1};
// Byte 1. Byte 7, between kAspect and kVideoBitrate, carries no field.
constexpr WireField kVideoStandard{.name = "videoStandard", .label = "Video Mode", .offset = 1,
                                   .format = FieldFormat::kList, .values = SdEncoderBlocks::kVideoModes};
constexpr WireField kEncoding{.name = "encoding", .label = "Encoding Type", .offset = 2, .format = FieldFormat::kList,
                              .values = kEncodings};
constexpr WireField kRescaler{.name = "rescaler", .label = "Rescaler", .offset = 3, .format = FieldFormat::kList,
                              .values = kRescalers};
constexpr WireField kRateControl{.name = "rateControl", .label = "RateControl", .offset = 4,
                                 .format = FieldFormat::kList, .values = SdEncoderBlocks::kBitrateModes};
constexpr WireField kGop{.name = "gop", .label = "GOP", .offset = 5, .format = FieldFormat::kList,
                         .values = SdEncoderBlocks::kGops};
constexpr WireField kAspect{.name = "aspect", .label = "Aspect", .offset = 6, .format = FieldFormat::kList,
                            .values = kAspects};
// Bytes 8-9 hold the rate itself in Kbps; 15000 fits the two-byte width, and the allowed range is
// 500-15000.
constexpr WireField kVideoBitrate{.name = "videoBitrate", .label = "Video bitrate", .offset = 8, .width = 2,
                                  .unit = "Kbps", .minimum = 500, .maximum = 15000};
// Bytes 10-31, with a reserved role, filling the record to 32 bytes.
constexpr WireField kVideoKept{.name = "kept10", .label = "Reserved", .offset = 10, .width = 22,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Audio record (16 bytes).
constexpr WireField kAudioType{.name = "audioType", .label = "Type", .offset = 0, .format = FieldFormat::kList,
                               .values = kAudioTypes};
// Byte 1. From byte 4 to the end of the 16-byte record is reserved.
constexpr WireField kSampleRate{.name = "sampleRate", .label = "SampleRate", .offset = 1,
                                .format = FieldFormat::kList, .values = kSampleRates};
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Audio bitrate", .offset = 2,
                                  .format = FieldFormat::kList, .values = kAudioBitrates};
constexpr WireField kAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = 3, .format = FieldFormat::kList,
                               .values = kAudioModes};
constexpr WireField kAudioKept{.name = "kept4", .label = "Reserved", .offset = 4, .width = 12,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// System record (96 bytes).
constexpr WireField kServiceId{.name = "serviceId", .label = "Service ID", .offset = 0, .width = 2};
// The PIDs sit at bytes 2, 4, 6 and 8, each capped at 0x1FFF, the 13-bit transport stream PID
// range.
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 2, .width = 2, .format = FieldFormat::kHex,
                            .maximum = 0x1FFF};
constexpr WireField kVideoPid{.name = "videoPid", .label = "Video PID", .offset = 4, .width = 2,
                              .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kAudioPid{.name = "audioPid", .label = "Audio PID", .offset = 6, .width = 2,
                              .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 8, .width = 2, .format = FieldFormat::kHex,
                            .maximum = 0x1FFF};
// Bytes 10-11, between the PIDs and the names.
constexpr WireField kSystemKept10{.name = "kept10", .label = "Reserved", .offset = 10, .width = 2,
                                  .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// The provider name takes bytes 12-43 and the program name 44-75, leaving 76-95 reserved.
constexpr WireField kProviderName{.name = "providerName", .label = "Provider Name", .offset = 12, .width = 32,
                                  .format = FieldFormat::kText};
constexpr WireField kProgramName{.name = "programName", .label = "Program Name", .offset = 44, .width = 32,
                                 .format = FieldFormat::kText};
constexpr WireField kSystemKept76{.name = "kept76", .label = "Reserved", .offset = 76, .width = 20,
                                  .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Each accessor returns a layout whose request is just the pair byte, which defaults to pair 0.
const WireLayout& VideoLayout();
const WireLayout& AudioLayout();
const WireLayout& SystemLayout();
// Request and write heads: SdChannelRecords::FrameHead(layout, pair).

}  // namespace MagnumBlocks
