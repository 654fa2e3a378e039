#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Tuner sources of the transmodulators: four tuner entries (75 bytes each)
// behind a selector byte that must be 2. Read with 0x70 carrying that byte,
// written with 0x71 and the whole 301 bytes. The status frame (0x40) holds
// the tuner locks and received bitrates and, in its long form, the signal
// quality of each tuner.
namespace TunerSourceSettings {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::uint8_t kWriteCommand = 0x71;
constexpr std::uint8_t kSelector = 2;
constexpr std::size_t kSize = 301;
constexpr std::size_t kTunerCount = 4;

inline constexpr NamedValue kConstellations[] = {
    {0, "16-QAM"}, {1, "32-QAM"}, {2, "64-QAM"}, {3, "128-QAM"}, {4, "256-QAM"}};

namespace Tuner {
constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol rate", .offset = 4, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kConstellation{.name = "constellation", .label = "Constellation", .offset = 6,
                                   .format = FieldFormat::kList, .values = kConstellations};
inline constexpr WireField kFields[] = {kFrequency, kSymbolRate, kConstellation};
}  // namespace Tuner

inline constexpr WireRecordArray kTuners{.name = "tuners", .offset = 1, .stride = 75, .maxCount = kTunerCount,
                                        .fields = Tuner::kFields};
constexpr WireField kSelectorField{.name = "selector", .label = "Selector", .offset = 0, .role = FieldRole::kReserved};

const WireLayout& Layout();

namespace Status {
constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::size_t kSize = 122;
constexpr std::size_t kShortSize = 17;

inline constexpr NamedValue kLockBits[] = {{0x01, "Channel 1"}, {0x02, "Channel 2"}, {0x04, "Channel 3"},
                                           {0x08, "Channel 4"}};
constexpr WireField kLocked{.name = "locked", .label = "Lock Status", .offset = 0, .format = FieldFormat::kFlags,
                            .values = kLockBits};
// Signal quality is reported only in kinds 2 and 6.
constexpr WireField kReportKind{.name = "reportKind", .label = "Report kind", .offset = 21};
constexpr WireField kBitrate{.name = "bitrate", .label = "Bitrate", .offset = 0, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbit/s"};
constexpr WireField kQuality{.name = "quality", .label = "Signal", .offset = 0, .unit = "%", .maximum = 100};
inline constexpr WireField kBitrateFields[] = {kBitrate};
inline constexpr WireField kQualityFields[] = {kQuality};
inline constexpr WireRecordArray kBitrates{.name = "bitrates", .offset = 1, .stride = 4, .maxCount = kTunerCount,
                                          .fields = kBitrateFields};
inline constexpr WireRecordArray kQualities{.name = "tuners", .offset = 22, .stride = 25, .maxCount = kTunerCount,
                                           .fields = kQualityFields};
constexpr bool ReportsQuality(std::uint32_t kind) { return kind == 2 || kind == 6; }

const WireLayout& Layout();
}  // namespace Status

}  // namespace TunerSourceSettings
