#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/modulator/SingleCarrierSettings.h"
#include "wire/TableInsertBits.h"
#include "wire/WireLayout.h"

// Settings of the multi-channel DTMB modulators (Dtmb4Record, 237 bytes):
// shared DTMB parameters and output power, then six channel entries
// (DtmbChannelEntry, 24 bytes). Read with 0x33 carrying one zero byte; the
// reply holds a byte the page does not use, the device's channel count
// (1, 4 or 6), then the record. The write sends the record and one zero byte.
// The status frame (0x40) holds the input lock bits and up to four bitrates.
namespace Dtmb4Settings {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kSize = 237;
constexpr std::size_t kRecordOffset = 2;
constexpr std::size_t kChannelCountOffset = 1;
constexpr std::size_t kChannelCount = 6;

inline constexpr NamedValue kChannelBits[] = {{0x01, "Channel 1"}, {0x02, "Channel 2"}, {0x04, "Channel 3"},
                                              {0x08, "Channel 4"}, {0x10, "Channel 5"}, {0x20, "Channel 6"}};

namespace Channel {
constexpr WireField kFrequency{.name = "frequency", .label = "RF Frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kAttenuation{.name = "attenuation", .label = "ATT", .offset = 4,
                                 .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
constexpr WireField kTables{.name = "tables", .label = "Table insertion", .offset = 5, .format = FieldFormat::kFlags,
                            .values = kTableInsertBits};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 6, .width = 2};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 8, .width = 2};
inline constexpr WireField kFields[] = {kFrequency, kAttenuation, kTables, kTsId, kNetworkId};
}  // namespace Channel

inline constexpr WireRecordArray kChannels{.name = "channels", .offset = 45, .stride = 24, .maxCount = kChannelCount,
                                          .fields = Channel::kFields};

constexpr WireField kStatusSelector{.name = "statusSelector", .label = "Status display", .offset = 0};
constexpr WireField kEnables{.name = "enables", .label = "Enable", .offset = 1, .format = FieldFormat::kFlags,
                             .values = kChannelBits};
// Whole dB on the one-channel modulator, 0.1 dB on the others.
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 2, .width = 2};
constexpr WireField kConstellation = SingleCarrierSettings::List("constellation", "Constellation", 4,
                                                                 SingleCarrierSettings::kDtmbConstellations);
constexpr WireField kFrameMode = SingleCarrierSettings::List("frameMode", "Frame Mode", 5,
                                                             SingleCarrierSettings::kDtmbFrameModes);
constexpr WireField kInversion = SingleCarrierSettings::List("inversion", "Inverse", 7,
                                                             SingleCarrierSettings::kCloseOpen);
constexpr WireField kInterleaving = SingleCarrierSettings::List("interleaving", "Interleav", 8,
                                                                SingleCarrierSettings::kDtmbInterleavings);
constexpr WireField kPilot = SingleCarrierSettings::List("pilot", "Carrier Pilot", 9,
                                                         SingleCarrierSettings::kCloseOpen);
constexpr WireField kCarrierMode = SingleCarrierSettings::List("carrierMode", "Carrier Mode", 10,
                                                               SingleCarrierSettings::kDtmbCarrierModes);
constexpr WireField kNetwork = SingleCarrierSettings::List("network", "Single Freq.", 11,
                                                           SingleCarrierSettings::kDtmbNetworks);
// Byte 12 of the first channel entry.
constexpr WireField kPidTracking = SingleCarrierSettings::List("pidTracking", "PID Tracking", 57,
                                                               SingleCarrierSettings::kOffOn);

const WireLayout& Layout();

// Status frame: lock bits, then bitrates (kbit/s) from byte 1; the short form
// of the one- and six-channel modulators carries only the first.
namespace Status {
constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::size_t kSize = 17;
constexpr std::size_t kShortSize = 5;
constexpr WireField kLocked{.name = "locked", .label = "Lock Status", .offset = 0, .format = FieldFormat::kFlags,
                            .values = kChannelBits};
constexpr WireField kBitrate{.name = "bitrate", .label = "Bitrate", .offset = 0, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbit/s"};
inline constexpr WireField kBitrateFields[] = {kBitrate};
inline constexpr WireRecordArray kBitrates{.name = "bitrates", .offset = 1, .stride = 4, .maxCount = 4,
                                          .fields = kBitrateFields};
const WireLayout& Layout();
}  // namespace Status

}  // namespace Dtmb4Settings
