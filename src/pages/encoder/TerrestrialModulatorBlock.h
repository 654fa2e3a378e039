/*
 * Describes the 55-byte modulator block as one flat field list in which DVB-T and DTMB meanings
 * overlap. Bytes 7, 8, 13, 15 and 16 each have two fields at the same offset, with a different
 * table per standard. kFields lists both fields of each such byte, and nothing in this header
 * chooses between them.
 */
#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// The 55-byte modulator block of the encoders with one RF output, in DVB-T or
// DTMB: one storage, the payload's standard byte says which meaning a byte
// has. Bytes the standard in use does not name are sent back as read.
namespace TerrestrialModulatorBlock {

// The last field, kReserved17, ends at 17 + 38 = 55.
constexpr std::size_t kSize = 55;

// Shared by RF output and frequency inversion: 0 is Close, 1 is Open.
inline constexpr NamedValue kCloseOpen[] = {{0, "Close"}, {1, "Open"}};
inline constexpr NamedValue kDvbtConstellations[] = {{0, "QPSK"}, {1, "16QAM"}, {2, "64QAM"}};
// Eleven codes, 0–10, each pairing a QAM order with an LDPC rate. At the same byte, the DVB-T
// table uses only 0–2.
inline constexpr NamedValue kDtmbConstellations[] = {
    {0, "4QAM-NR,LDPC0.8"}, {1, "4QAM,LDPC0.4"},  {2, "4QAM,LDPC0.6"},  {3, "4QAM,LDPC0.8"},
    {4, "16QAM,LDPC0.4"},   {5, "16QAM,LDPC0.6"}, {6, "16QAM,LDPC0.8"}, {7, "32QAM,LDPC0.8"},
    {8, "64QAM,LDPC0.4"},   {9, "64QAM,LDPC0.6"}, {10, "64QAM,LDPC0.8"}};
inline constexpr NamedValue kGuardIntervals[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};
// The second table at byte 8, which the guard-interval field also reads.
inline constexpr NamedValue kFrameModes[] = {
    {0, "420 Fixed"}, {1, "595 Fixed"}, {2, "945 Fixed"}, {3, "420 Variational"}, {4, "945 Variational"}};
inline constexpr NamedValue kTransmissionModes[] = {{0, "2K"}, {1, "8K"}};
inline constexpr NamedValue kInterleavings[] = {{0, "240"}, {1, "720"}};
inline constexpr NamedValue kPilots[] = {{0, "Non-Frequency"}, {1, "Frequency"}};
// Bandwidth falls as the value rises: 0 is 8M and 2 is 6M.
inline constexpr NamedValue kBandwidths[] = {{0, "8M"}, {1, "7M"}, {2, "6M"}};
inline constexpr NamedValue kCarrierModes[] = {{0, "Single-carrier"}, {1, "Multi-carrier"}};
inline constexpr NamedValue kCodeRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
inline constexpr NamedValue kNetworkModes[] = {{0, "MFN"}, {1, "SFN"}};

// Four bytes shown with three decimals. A raw 474000 shows as 474.000 MHz, and the maximum
// 99999999 shows as 99999.999 MHz.
constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kRfOutput{.name = "rfOutput", .label = "RF Output", .offset = 4, .format = FieldFormat::kList,
                              .values = kCloseOpen};
// Two bytes with one decimal, so a raw 105 shows as 10.5 dB. No range is set.
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 5, .width = 2, .format = FieldFormat::kScaled,
                           .decimals = 1, .unit = "dB"};
constexpr WireField kDvbtConstellation{.name = "dvbtConstellation", .label = "Constellation", .offset = 7,
                                       .format = FieldFormat::kList, .values = kDvbtConstellations};
// Same byte as kDvbtConstellation; only the name and the table tell the two apart in kFields.
constexpr WireField kDtmbConstellation{.name = "dtmbConstellation", .label = "Constellation", .offset = 7,
                                       .format = FieldFormat::kList, .values = kDtmbConstellations};
constexpr WireField kGuardInterval{.name = "guardInterval", .label = "Guard Interval", .offset = 8,
                                   .format = FieldFormat::kList, .values = kGuardIntervals};
constexpr WireField kFrameMode{.name = "frameMode", .label = "Frame Mode", .offset = 8, .format = FieldFormat::kList,
                               .values = kFrameModes};
// Bytes 9–11 are reserved, whichever table applies.
constexpr WireField kReserved9{.name = "reserved9", .label = "Reserved", .offset = 9, .width = 3,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Byte 12 has only this field.
constexpr WireField kInversion{.name = "dtmbInversion", .label = "Inverse Freq.", .offset = 12,
                               .format = FieldFormat::kList, .values = kCloseOpen};
constexpr WireField kTransmissionMode{.name = "transmissionMode", .label = "Transmode", .offset = 13,
                                      .format = FieldFormat::kList, .values = kTransmissionModes};
constexpr WireField kInterleaving{.name = "interleaving", .label = "Interleav", .offset = 13,
                                  .format = FieldFormat::kList, .values = kInterleavings};
constexpr WireField kPilot{.name = "pilot", .label = "Single-Carrier Pilot", .offset = 14,
                           .format = FieldFormat::kList, .values = kPilots};
constexpr WireField kBandwidth{.name = "bandwidth", .label = "Bandwith", .offset = 15, .format = FieldFormat::kList,
                               .values = kBandwidths};
constexpr WireField kCarrierMode{.name = "carrierMode", .label = "Carrier Mode", .offset = 15,
                                 .format = FieldFormat::kList, .values = kCarrierModes};
constexpr WireField kCodeRate{.name = "codeRate", .label = "FEC", .offset = 16, .format = FieldFormat::kList,
                              .values = kCodeRates};
constexpr WireField kNetworkMode{.name = "networkMode", .label = "Single Freq.", .offset = 16,
                                 .format = FieldFormat::kList, .values = kNetworkModes};
// Bytes 17–54, most of the block.
constexpr WireField kReserved17{.name = "reserved17", .label = "Reserved", .offset = 17, .width = 38,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Pairs that share an offset are adjacent. The 17 in the type must match the entry count, because
// a shorter list would leave default-built fields at the end.
constexpr std::array<WireField, 17> kFields{
    kFrequency,    kRfOutput, kPower,     kDvbtConstellation, kDtmbConstellation, kGuardInterval,
    kFrameMode,    kReserved9, kInversion, kTransmissionMode,  kInterleaving,      kPilot,
    kBandwidth,    kCarrierMode, kCodeRate, kNetworkMode,      kReserved17};

}  // namespace TerrestrialModulatorBlock
