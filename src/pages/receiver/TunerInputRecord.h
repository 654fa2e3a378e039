/*
 * Describes one tuner's 29-byte record as a fixed table of fields that the wire layer reads and
 * writes by offset. The fields follow each other with no gap: each starts where the previous one
 * ends, and the last ends at byte 29. The tuner-array layouts in TunerInputs reuse this field list
 * once per tuner, 29 bytes apart.
 */
#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// One satellite tuner's settings as the DVB-S/S2 receivers, and the
// modulators and multiplexers with satellite inputs, carry them: 29 bytes per
// tuner, frequencies in kHz, the symbol rate in kS/s.
namespace TunerInputRecord {

// 4 + 4 + 2 + 1 + 1 + 1 + 4 + 1 + 11: the widths of the fields below, in order.
constexpr std::size_t kSize = 29;

inline constexpr NamedValue kPolarisations[] = {{0, "Hor.(18V)"}, {1, "Ver.(13V)"}, {2, "Close"}};
inline constexpr NamedValue kTones[] = {{0, "Close"}, {1, "Open"}};
inline constexpr NamedValue kDiseqcPorts[] = {{0, "Close"}, {1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};
inline constexpr NamedValue kSwitches[] = {{0, "Open"}, {1, "Close"}};

// Three decimals turn the stored kHz into MHz: a raw 9750000 shows as 9750.000 MHz.
constexpr WireField kLnbFrequency{.name = "lnbFrequency", .label = "LNB Frequency", .offset = 0, .width = 4,
                                  .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz"};
// The maximum, 99999999, shows as 99999.999 MHz.
constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 4, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
// Two bytes of kS/s: a raw 27500 shows as 27.500 MS/s, and the largest storable value is 65.535.
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol", .offset = 8, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kPolarisation{.name = "polarisation", .label = "Polarization", .offset = 10,
                                  .format = FieldFormat::kList, .values = kPolarisations};
constexpr WireField kTone{.name = "tone22k", .label = "22KHz", .offset = 11, .format = FieldFormat::kList,
                          .values = kTones};
constexpr WireField kDiseqc{.name = "diseqc", .label = "DiSEqC", .offset = 12, .format = FieldFormat::kList,
                            .values = kDiseqcPorts};
constexpr WireField kReserved1{.name = "reserved1", .label = "Reserved", .offset = 13, .width = 4,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kSwitch{.name = "disable", .label = "Disable", .offset = 17, .format = FieldFormat::kList,
                            .values = kSwitches};
constexpr WireField kReserved2{.name = "reserved2", .label = "Reserved", .offset = 18, .width = 11,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Listed in offset order; the tuner arrays use this span as each tuner's fields.
inline constexpr std::array<WireField, 9> kFields = {kLnbFrequency, kFrequency, kSymbolRate, kPolarisation, kTone,
                                                     kDiseqc,       kReserved1, kSwitch,     kReserved2};

// One record on its own.
const WireLayout& Layout();

}  // namespace TunerInputRecord
