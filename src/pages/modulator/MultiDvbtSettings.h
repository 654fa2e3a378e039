/*
 * Declares the field constants of the three-carrier DVB-T settings record: single-byte list fields
 * whose wire value is the list index, a 2-byte power, reserved spans, and an RF array whose
 * entries reuse the QAM record's RF fields and 70-byte stride. MultiDvbtSettings.cpp gathers these
 * constants into the layout.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/modulator/MultiQamSettings.h"
#include "wire/WireLayout.h"

// Settings of the three-carrier DVB-T modulator (Dvbt3Record, 324 bytes,
// read 0x33, write 0x34): shared DVB-T parameters, then the same RF entries
// as the QAM record from byte 14. The record has room for four entries; the
// device uses three.
namespace MultiDvbtSettings {

// 14 + 4 × 70 = 294, where the trailing reserved span starts, and 294 + 30 = 324.
constexpr std::size_t kSize = 324;

// Each list maps its wire value, starting at 0, to the name shown.
inline constexpr NamedValue kConstellations[] = {{0, "QPSK"}, {1, "16QAM"}, {2, "64QAM"}};
inline constexpr NamedValue kGuardIntervals[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};
inline constexpr NamedValue kTransmissionModes[] = {{0, "2K"}, {1, "8K"}};
inline constexpr NamedValue kBandwidths[] = {{0, "8M"}, {1, "7M"}, {2, "6M"}};
inline constexpr NamedValue kFecRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};

// The output bits are the QAM record's RF-1 to RF-4 bits.
constexpr WireField kOutputs{.name = "outputs", .label = "Outputs", .offset = 0, .format = FieldFormat::kFlags,
                             .values = MultiQamSettings::kOutputBits};
// Bytes 1 and 2.
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 1, .width = 2};
constexpr WireField kConstellation{.name = "constellation", .label = "Constellation", .offset = 3,
                                   .format = FieldFormat::kList, .values = kConstellations};
constexpr WireField kGuardInterval{.name = "guardInterval", .label = "Guard Interval", .offset = 4,
                                   .format = FieldFormat::kList, .values = kGuardIntervals};
// Bytes 5 to 8, between guard interval and transmission mode.
constexpr WireField kReserved5{.name = "reserved5", .label = "Reserved", .offset = 5, .width = 4,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kTransmissionMode{.name = "transmissionMode", .label = "Transmode", .offset = 9,
                                      .format = FieldFormat::kList, .values = kTransmissionModes};
constexpr WireField kBandwidth{.name = "bandwidth", .label = "Bandwidth", .offset = 11,
                               .format = FieldFormat::kList, .values = kBandwidths};
constexpr WireField kFecRate{.name = "fecRate", .label = "FEC Rate", .offset = 12, .format = FieldFormat::kList,
                             .values = kFecRates};
// Bytes 294 to 323, after the four RF entries.
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 294, .width = 30,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// rf[0..3]: RF-1..RF-4 (RF-4 unused), QamRfEntry from byte 14.
inline constexpr WireRecordArray kRf{.name = "rf", .offset = 14, .stride = MultiQamSettings::kRfEntrySize,
                                    .maxCount = MultiQamSettings::kRfCount,
                                    .fields = MultiQamSettings::Rf::kFields};

// Layout of the whole 324-byte record, built from the constants above.
const WireLayout& Layout();

}  // namespace MultiDvbtSettings
