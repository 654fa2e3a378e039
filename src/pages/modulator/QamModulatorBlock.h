#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// The 23-byte modulator parameter block that the single-channel modulator
// pages (and several others) carry at the start of their payloads.
namespace QamModulatorBlock {

constexpr std::size_t kSize = 23;

inline constexpr NamedValue kConstellations[] = {{0, "QPSK"},   {1, "16QAM"},  {2, "32QAM"},  {3, "64QAM"},
                                                 {4, "128QAM"}, {5, "256QAM"}, {6, "512QAM"}, {7, "1024QAM"}};
inline constexpr NamedValue kInputInterfaces[] = {{0, "ASI"},   {1, "DS3-1"}, {2, "DS3-2"}, {3, "DS3-3"}, {4, "DS3-4"},
                                                  {5, "DS3-5"}, {6, "DS3-6"}, {7, "DS3-7"}, {8, "DS3-8"}};
inline constexpr NamedValue kCodeRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
inline constexpr NamedValue kNoYes[] = {{0, "No"}, {1, "Yes"}};
inline constexpr NamedValue kCodingTypes[] = {{0, "Annex-A"}, {1, "Annex-B"}};

// Byte 10 means the input interface on QAM modulators and the convolution
// code rate on QPSK ones; pages that do not edit it send it back.
enum class Byte10 { kInputInterface, kCodeRate, kKept };

constexpr WireField kFrequency{.name = "frequency", .label = "Output frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kAttenuation{.name = "attenuation", .label = "ATT", .offset = 4, .width = 1,
                                 .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
constexpr WireField kConstellation{.name = "constellation", .label = "Constellation", .offset = 5,
                                   .format = FieldFormat::kList, .values = kConstellations};
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol rate", .offset = 6, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kInversion{.name = "inversion", .label = "Inverse frequency", .offset = 8,
                               .format = FieldFormat::kList, .values = kNoYes};
constexpr WireField kCodingType{.name = "codingType", .label = "Coding type", .offset = 9,
                                .format = FieldFormat::kList, .values = kCodingTypes};
constexpr WireField kInputInterface{.name = "inputInterface", .label = "Input interface", .offset = 10,
                                    .format = FieldFormat::kList, .values = kInputInterfaces};
constexpr WireField kCodeRate{.name = "codeRate", .label = "Convolution code", .offset = 10,
                              .format = FieldFormat::kList, .values = kCodeRates};
constexpr WireField kInterfaceOrCodeRate{.name = "interfaceOrCodeRate", .label = "Input interface or code rate",
                                         .offset = 10, .role = FieldRole::kReserved};
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 11, .width = 12,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// The block's fields as a payload uses them: byte 10 as the variant reads it,
// the reserved bytes sent back or sent as zeros, the attenuation capped where
// the page caps it (in 0.1 dB).
constexpr std::array<WireField, 8> Fields(Byte10 byte10, FieldRole reservedRole,
                                          std::uint32_t attenuationMaximum = 255) {
  WireField attenuation = kAttenuation;
  attenuation.maximum = attenuationMaximum;
  WireField reserved = kReserved;
  reserved.role = reservedRole;
  const WireField& tenth = byte10 == Byte10::kInputInterface ? kInputInterface
                           : byte10 == Byte10::kCodeRate     ? kCodeRate
                                                             : kInterfaceOrCodeRate;
  return {kFrequency, attenuation, kConstellation, kSymbolRate, kInversion, kCodingType, tenth, reserved};
}

// The block on its own, bytes 10..22 sent back as read.
const WireLayout& Layout();

}  // namespace QamModulatorBlock
