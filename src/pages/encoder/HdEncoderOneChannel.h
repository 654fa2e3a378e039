#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/encoder/HdEncoderSettings.h"
#include "pages/encoder/SdEncoderBlocks.h"
#include "wire/WireLayout.h"

// The 1-channel HD encoder's video/audio block (0x60 reads with no payload,
// 0x61 writes the block alone, 131 bytes) and system block (0x64/0x65, 211
// bytes: the HD program block followed by the TS identity), our design. Its
// status (0x40) is the SD encoders' status: bitrate and lock.
namespace HdEncoderOneChannel {

inline constexpr std::size_t kAvSize = 131;
inline constexpr std::size_t kSystemSize = 211;

// Inputs by position; the module reports the ones it has as a bit mask
// (bit n = input n).
inline constexpr NamedValue kInputs[] = {{0, "HDMI"}, {1, "SDI"}, {2, "YPbPr"}, {3, "CVBS/AV"}};

constexpr WireField kInput{.name = "input", .label = "Input", .offset = 0, .format = FieldFormat::kList,
                           .values = kInputs};
constexpr WireField kPictureFormat{.name = "pictureFormat", .label = "Video Pixel", .offset = 1,
                                   .format = FieldFormat::kList, .values = HdEncoderSettings::kPictureFormats};
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Audio Bitrate", .offset = 2,
                                  .format = FieldFormat::kList, .values = HdEncoderSettings::kAudioBitrates};
constexpr WireField kProfile{.name = "profile", .label = "Video Profile", .offset = 3, .format = FieldFormat::kList,
                             .values = SdEncoderBlocks::kProfiles};
constexpr WireField kEncodingMode{.name = "encodingMode", .label = "Encoding Mode", .offset = 4,
                                  .format = FieldFormat::kList, .values = HdEncoderSettings::kRateControls};
constexpr WireField kLevel{.name = "level", .label = "Video Level", .offset = 5, .format = FieldFormat::kList,
                           .values = HdEncoderSettings::kLevels};
constexpr WireField kAvKept6{.name = "kept6", .label = "Reserved", .offset = 6, .width = 2,
                             .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kVolume{.name = "volume", .label = "Volume", .offset = 8, .maximum = 31};
constexpr WireField kAvKept9{.name = "kept9", .label = "Reserved", .offset = 9, .width = 3,
                             .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kInputMask{.name = "inputMask", .label = "Inputs the module has (bit n = input n)",
                               .offset = 12, .format = FieldFormat::kHex, .role = FieldRole::kReserved};
constexpr WireField kAvKept13{.name = "kept13", .label = "Reserved", .offset = 13, .width = 118,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// The system block: the HD encoders' program block (fields at its offsets,
// its reserved byte 2 carrying the SDT flag) and the TS identity after it.
constexpr WireField kTotalBitrate{.name = "totalBitrate", .label = "Total Bitrate", .offset = 0, .width = 2,
                                  .unit = "Kbps"};
constexpr WireField kInsertSdt{.name = "insertSdt", .label = "Insert SDT description", .offset = 2, .maximum = 1};
constexpr WireField kProviderName{.name = "providerName", .label = "Provider Name", .offset = 3, .width = 32,
                                  .format = FieldFormat::kText};
constexpr WireField kProgramName{.name = "programName", .label = "Program Name", .offset = 35, .width = 32,
                                 .format = FieldFormat::kText};
constexpr WireField kProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = 67, .width = 2};
// PIDs 0x12-0x1FFD: below are the tables, above the null packets.
constexpr WireField PidField(std::string_view name, std::string_view label, std::size_t offset) {
  return {.name = name, .label = label, .offset = offset, .width = 2, .format = FieldFormat::kHex,
          .minimum = 0x12, .maximum = 0x1FFD};
}
constexpr WireField kPmtPid = PidField("pmtPid", "PMT PID", 69);
constexpr WireField kVideoPid = PidField("videoPid", "Video PID", 71);
constexpr WireField kAudioPid = PidField("audioPid", "Audio PID", 73);
constexpr WireField kPcrPid = PidField("pcrPid", "PCR PID", 75);
constexpr WireField kSystemKept{.name = "kept77", .label = "Reserved", .offset = 77, .width = 128,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 205, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "Original Network ID", .offset = 207, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kIpInsertPort{.name = "ipInsertPort", .label = "IP Insert", .offset = 209, .width = 2};

const WireLayout& AvLayout();
const WireLayout& SystemLayout();

}  // namespace HdEncoderOneChannel
