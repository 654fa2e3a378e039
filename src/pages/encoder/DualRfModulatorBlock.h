/*
 * The layout of the 55-byte modulator block on encoders with two RF outputs, as a table of
 * WireField descriptions that the wire layer and the encoder pages share. The modulation bytes at
 * offsets 0-13 are one set whose fields overlap. Each field is named once per standard that uses
 * the byte, so a page picks the fields that fit its standard and leaves the rest unused. Bytes
 * 14-54 hold each output's settings side by side, output 1 always before output 2. kFields gathers
 * every field, reserved runs included, for the layout to read and write.
 */
#pragma once
#include <array>
#include <cstddef>

#include "pages/encoder/TerrestrialModulatorBlock.h"
#include "wire/WireLayout.h"

// The 55-byte block of the encoders with two RF outputs: common modulation
// settings (meanings by standard, overlapping), then per output the
// frequency, attenuation, NIT flag, TS ID and network id. Unnamed bytes and
// bits are sent back as read.
namespace DualRfModulatorBlock {

// The fields below end exactly at this size: the last reserved run covers bytes 50-54, so the
// final offset plus width is 55.
constexpr std::size_t kSize = 55;

// Bit 0 switches output 1 and bit 1 switches output 2; the encoder output form rewrites only these
// two bits of byte 2 and keeps the rest.
inline constexpr NamedValue kRfBits[] = {{0x01, "RF1"}, {0x02, "RF2"}};
// One mask serves both per-output flag bytes (34 and 35); the form sets or clears only bit 0x04 in
// each.
inline constexpr NamedValue kNitBit[] = {{0x04, "NIT"}};
// Codes 0-4 for the cable standard, read from byte 3 like the DVB-T and DTMB constellation lists
// that share that byte.
inline constexpr NamedValue kCableConstellations[] = {
    {0, "16QAM"}, {1, "32QAM"}, {2, "64QAM"}, {3, "128QAM"}, {4, "256QAM"}};

namespace T = TerrestrialModulatorBlock;

// Two bytes with no format of their own; the form writes them with one decimal in DTMB and none
// otherwise, so "12.5" typed in DTMB stores 125.
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 0, .width = 2};
constexpr WireField kRfSwitches{.name = "rfSwitches", .label = "RF outputs", .offset = 2,
                                .format = FieldFormat::kFlags, .values = kRfBits};
// Offsets 3, 4, 6 and 9 each carry several fields, one per standard; only the field that fits the
// page's standard should be shown for such a byte.
constexpr WireField kDvbtConstellation{.name = "dvbtConstellation", .label = "Constellation", .offset = 3,
                                       .format = FieldFormat::kList, .values = T::kDvbtConstellations};
constexpr WireField kCableConstellation{.name = "cableConstellation", .label = "Modulation Mode", .offset = 3,
                                        .format = FieldFormat::kList, .values = kCableConstellations};
constexpr WireField kDtmbConstellation{.name = "dtmbConstellation", .label = "Constellation", .offset = 3,
                                       .format = FieldFormat::kList, .values = T::kDtmbConstellations};
constexpr WireField kGuardInterval{.name = "guardInterval", .label = "Guard Interval", .offset = 4,
                                   .format = FieldFormat::kList, .values = T::kGuardIntervals};
constexpr WireField kFrameMode{.name = "frameMode", .label = "Frame Mode", .offset = 4, .format = FieldFormat::kList,
                               .values = T::kFrameModes};
constexpr WireField kReserved5{.name = "reserved5", .label = "Reserved", .offset = 5, .role = FieldRole::kReserved};
// Covers bytes 6-7, so it overlaps the DTMB inversion byte at 6 and the interleaving byte at 7;
// with three decimals a stored 6875 reads 6.875 MS/s.
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol", .offset = 6, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
constexpr WireField kInversion{.name = "dtmbInversion", .label = "Inverse Freq.", .offset = 6,
                               .format = FieldFormat::kList, .values = T::kCloseOpen};
constexpr WireField kInterleaving{.name = "interleaving", .label = "Interleav", .offset = 7,
                                  .format = FieldFormat::kList, .values = T::kInterleavings};
constexpr WireField kPilot{.name = "pilot", .label = "Single-Carrier Pilot", .offset = 8,
                           .format = FieldFormat::kList, .values = T::kPilots};
constexpr WireField kTransmissionMode{.name = "transmissionMode", .label = "Transmode", .offset = 9,
                                      .format = FieldFormat::kList, .values = T::kTransmissionModes};
constexpr WireField kCarrierMode{.name = "carrierMode", .label = "Carrier Mode", .offset = 9,
                                 .format = FieldFormat::kList, .values = T::kCarrierModes};
constexpr WireField kReserved10{.name = "reserved10", .label = "Reserved", .offset = 10, .role = FieldRole::kReserved};
constexpr WireField kBandwidth{.name = "bandwidth", .label = "Bandwith", .offset = 11, .format = FieldFormat::kList,
                               .values = T::kBandwidths};
constexpr WireField kCodeRate{.name = "codeRate", .label = "FEC", .offset = 12, .format = FieldFormat::kList,
                              .values = T::kCodeRates};
constexpr WireField kReserved13{.name = "reserved13", .label = "Reserved", .offset = 13, .role = FieldRole::kReserved};
// Four bytes with three decimals: a stored 474000 reads 474.000 MHz, and the maximum allows up to
// 99999.999 MHz.
constexpr WireField kFrequency1{.name = "frequency1", .label = "Frequency-1", .offset = 14, .width = 4,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kFrequency2{.name = "frequency2", .label = "Frequency-2", .offset = 18, .width = 4,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kReserved22{.name = "reserved22", .label = "Reserved", .offset = 22, .width = 8,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// One byte in tenths of a dB: a stored 105 reads 10.5 dB.
constexpr WireField kAttenuation1{.name = "attenuation1", .label = "ATT-1", .offset = 30,
                                  .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
constexpr WireField kAttenuation2{.name = "attenuation2", .label = "ATT-2", .offset = 31,
                                  .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
constexpr WireField kReserved32{.name = "reserved32", .label = "Reserved", .offset = 32, .width = 2,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Output 1's flag byte; only the NIT bit is named, and the form keeps the other bits as read.
constexpr WireField kFlags1{.name = "flags1", .label = "Output 1 flags", .offset = 34, .format = FieldFormat::kFlags,
                            .values = kNitBit};
constexpr WireField kFlags2{.name = "flags2", .label = "Output 2 flags", .offset = 35, .format = FieldFormat::kFlags,
                            .values = kNitBit};
constexpr WireField kReserved36{.name = "reserved36", .label = "Reserved", .offset = 36, .width = 2,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// The payload builder fills the output-1 identifiers from the same text as the output block's own
// TS ID and network id.
constexpr WireField kTsId1{.name = "tsId1", .label = "TS ID-1", .offset = 38, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kTsId2{.name = "tsId2", .label = "TS ID-2", .offset = 40, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kReserved42{.name = "reserved42", .label = "Reserved", .offset = 42, .width = 4,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kNetworkId1{.name = "networkId1", .label = "NET. ID-1", .offset = 46, .width = 2,
                                .format = FieldFormat::kHex};
constexpr WireField kNetworkId2{.name = "networkId2", .label = "NET. ID-2", .offset = 48, .width = 2,
                                .format = FieldFormat::kHex};
constexpr WireField kReserved50{.name = "reserved50", .label = "Reserved", .offset = 50, .width = 5,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Holds 33 entries in offset order, with overlapping fields listed next to each other; adding a
// field above means listing it here and raising the count.
constexpr std::array<WireField, 33> kFields{
    kPower,       kRfSwitches, kDvbtConstellation, kCableConstellation, kDtmbConstellation, kGuardInterval,
    kFrameMode,   kReserved5,  kSymbolRate,        kInversion,          kInterleaving,      kPilot,
    kTransmissionMode, kCarrierMode, kReserved10,  kBandwidth,          kCodeRate,          kReserved13,
    kFrequency1,  kFrequency2, kReserved22,        kAttenuation1,       kAttenuation2,      kReserved32,
    kFlags1,      kFlags2,     kReserved36,        kTsId1,              kTsId2,             kReserved42,
    kNetworkId1,  kNetworkId2, kReserved50};

}  // namespace DualRfModulatorBlock
