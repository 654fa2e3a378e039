#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Status replies of the encoder output page (0x40, read only), one layout per
// reply shape. Payload byte 0 carries nothing the page uses.
namespace EncoderStatus {

constexpr std::uint8_t kCommand = 0x40;

constexpr WireField kBitrate{.name = "bitrate", .label = "BitRate", .offset = 1, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
constexpr WireField kAlarms{.name = "alarms", .label = "Channel status 1-8", .offset = 5, .format = FieldFormat::kHex};
constexpr WireField kAlarms2{.name = "alarms2", .label = "Status byte 6", .offset = 6, .format = FieldFormat::kHex};

// 16-channel form: a second head byte, the working time and the alarm bytes
// further on, then (0x1855) twelve channel bitrates.
constexpr WireField kHeadByte7{.name = "headByte7", .label = "Status byte 7", .offset = 7, .format = FieldFormat::kHex};
constexpr WireField kWorkingTime{.name = "workingTime", .label = "Working time (s)", .offset = 13, .width = 4};
constexpr WireField kAlarms16Low{.name = "alarmsLow", .label = "Channel alarms 1-8", .offset = 18,
                                 .format = FieldFormat::kHex};
constexpr WireField kAlarms16High{.name = "alarmsHigh", .label = "Channel alarms 9-16", .offset = 19,
                                  .format = FieldFormat::kHex};
constexpr std::size_t kChannelBitrates16Offset = 22;
constexpr std::size_t kChannelBitrates16Count = 12;

// Dual-RF form: eight channel bitrates, then the second output's bitrate.
constexpr std::size_t kChannelBitratesDualOffset = 9;
constexpr std::size_t kChannelBitratesDualCount = 8;
constexpr WireField kBitrate2{.name = "bitrate2", .label = "BitRate2", .offset = 49, .width = 4,
                              .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};

constexpr WireField kChannelBitrate{.name = "bitrate", .label = "Channel bitrate", .offset = 0, .width = 4,
                                    .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};

const WireLayout& Layout();        // EncoderStatus, 7 bytes (6 at least)
const WireLayout& Layout16();      // EncoderStatus16, 70 bytes (20 at least)
const WireLayout& DualRfLayout();  // EncoderStatusDualRf, 53 bytes (6 at least)

}  // namespace EncoderStatus
