#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// The DVB-C block of the encoders with one RF output: the modulator block of
// the QAM modulators with the encoders' own constellation numbering; the
// inversion byte goes back as read and the coding type always as 0 (Annex A).
namespace EncoderCableBlock {

constexpr std::size_t kSize = 23;

inline constexpr NamedValue kConstellations[] = {
    {0, "16QAM"}, {1, "32QAM"}, {2, "64QAM"}, {3, "128QAM"}, {4, "256QAM"}};

constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kAttenuation{.name = "attenuation", .label = "ATT", .offset = 4, .format = FieldFormat::kScaled,
                                 .decimals = 1, .unit = "dB"};
constexpr WireField kConstellation{.name = "cableConstellation", .label = "Modulation Mode", .offset = 5,
                                   .format = FieldFormat::kList, .values = kConstellations};
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol", .offset = 6, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kInversion{.name = "inversion", .label = "Spectrum inversion", .offset = 8,
                               .role = FieldRole::kReserved};
constexpr WireField kCodingType{.name = "codingType", .label = "Coding type", .offset = 9, .role = FieldRole::kZeroed};
constexpr WireField kReserved10{.name = "reserved10", .label = "Reserved", .offset = 10, .width = 13,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

constexpr std::array<WireField, 7> kFields{kFrequency, kAttenuation, kConstellation, kSymbolRate,
                                           kInversion, kCodingType,  kReserved10};

}  // namespace EncoderCableBlock
