/*
 * Declares the constants of the four-carrier QAM record: shared one-byte settings at the start,
 * four 70-byte RF entries from byte 6, two switches and a reserved tail. RF field offsets count
 * from the start of each entry, and the array's offset and stride place entry n at 6 + n × 70. The
 * DVB-T record shares the RF fields and output bits, so a change here alters that layout too.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/TableInsertBits.h"
#include "wire/WireLayout.h"

// The multi-output modulators' settings (read 0x33, write 0x34). Qam4Record
// (542 bytes): four QAM carriers that share one symbol rate and
// constellation, each with its own RF entry (QamRfEntry, 70 bytes). The
// three-carrier DVB-T modulator carries the same RF entries in its own
// record (MultiDvbtSettings).
namespace MultiQamSettings {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kSize = 542;
// Four RF entries, which is also the DVB-T record's array count.
constexpr std::size_t kRfCount = 4;
// Entry bytes: frequency 4, attenuation 1, tables 1, TS ID 2, network ID 2 and reserved 60, for a
// total of 70.
constexpr std::size_t kRfEntrySize = 70;

// The wire value is the list index: 0 is 16QAM and 4 is 256QAM.
inline constexpr NamedValue kConstellations[] = {
    {0, "16QAM"}, {1, "32QAM"}, {2, "64QAM"}, {3, "128QAM"}, {4, "256QAM"}};
// One bit per RF output, used as flags.
inline constexpr NamedValue kOutputBits[] = {{0x01, "RF-1"}, {0x02, "RF-2"}, {0x04, "RF-3"}, {0x08, "RF-4"}};
inline constexpr NamedValue kCloseEnable[] = {{0, "Close"}, {1, "Enable"}};

// QamRfEntry, offsets within the entry.
namespace Rf {
// Three decimals: the maximum 99999999 reads as 99999.999 MHz.
constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kAttenuation{.name = "attenuation", .label = "ATT", .offset = 4, .width = 1,
                                 .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
constexpr WireField kTables{.name = "tables", .label = "Table insertion", .offset = 5,
                            .format = FieldFormat::kFlags, .values = kTableInsertBits};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 6, .width = 2};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 8, .width = 2};
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 10, .width = 60,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
inline constexpr WireField kFields[] = {kFrequency, kAttenuation, kTables, kTsId, kNetworkId, kReserved};
}  // namespace Rf

// rf[0..3]: RF-1..RF-4, here from byte 6.
inline constexpr WireRecordArray kRf{.name = "rf", .offset = 6, .stride = kRfEntrySize, .maxCount = kRfCount,
                                    .fields = Rf::kFields};

// Two bytes with three decimals: a raw 6875 reads as 6.875 MS/s.
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol rate", .offset = 0, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kConstellation{.name = "constellation", .label = "Constellation", .offset = 2,
                                   .format = FieldFormat::kList, .values = kConstellations};
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 3};
constexpr WireField kInterval{.name = "interval", .label = "Interval Freq.", .offset = 4, .unit = "MHz"};
constexpr WireField kOutputs{.name = "outputs", .label = "Outputs", .offset = 5, .format = FieldFormat::kFlags,
                             .values = kOutputBits};
// 6 + 4 × 70 = 286, the first byte after the RF entries.
constexpr WireField kMuxSwitch{.name = "muxSwitch", .label = "MUX", .offset = 286, .format = FieldFormat::kList,
                               .values = kCloseEnable};
constexpr WireField kScramblerSwitch{.name = "scramblerSwitch", .label = "Scrambler", .offset = 287,
                                     .format = FieldFormat::kList, .values = kCloseEnable};
// 288 + 254 = 542, the record's size.
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 288, .width = 254,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

const WireLayout& Layout();

}  // namespace MultiQamSettings
