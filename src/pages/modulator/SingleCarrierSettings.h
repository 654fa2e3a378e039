/*
 * Describes the single-carrier modulator record field by field: the byte offsets, widths, formats
 * and value lists a WireLayout needs for each standard. Fields shared by every standard (output
 * frequency, power and symbol rate) sit at the top level. The rest are grouped by standard, and
 * DTMB and DVB-T share the Terrestrial group. The List, Tables and U16 helpers build the repeated
 * field kinds, and the accessors at the end return the assembled layouts. DVB-S/S2 FEC rates have
 * no fixed list: SatFecList and FecListFor choose one from two other bytes of the record.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/TableInsertBits.h"
#include "wire/WireLayout.h"

// Settings of the single-carrier DTMB, DVB-T/T2 and DVB-S/S2 modulators: one
// 55-byte record read with 0x33 and written with 0x34, laid out per
// standard. The DVB-T/T2 modulator tells which standard it runs by the
// reply's segment number: 8 for DVB-T2, 1 for DVB-T.
namespace SingleCarrierSettings {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
// The fields named here end at byte 28 (input frequency, four bytes from 25). The remaining bytes
// of the 55 have no named field.
constexpr std::size_t kSize = 55;
// These are the reply segment numbers the DVB-T2 and DVB-T layouts carry.
constexpr std::uint8_t kT2Segment = 8;
constexpr std::uint8_t kDvbtSegment = 1;

// These two-entry switches are shared across standards. The same offset can use different lists:
// test mode at byte 9 is OFF/ON for DTMB but Close/Open for DVB-T.
inline constexpr NamedValue kCloseOpen[] = {{0, "Close"}, {1, "Open"}};
inline constexpr NamedValue kOffOn[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr NamedValue kNoYes[] = {{0, "No"}, {1, "Yes"}};

// DTMB lists, shared with the multi-channel DTMB modulators.
inline constexpr NamedValue kDtmbConstellations[] = {
    {0, "4QAM-NR,LDPC0.8"}, {1, "4QAM,LDPC0.4"},  {2, "4QAM,LDPC0.6"},  {3, "4QAM,LDPC0.8"},
    {4, "16QAM,LDPC0.4"},   {5, "16QAM,LDPC0.6"}, {6, "16QAM,LDPC0.8"}, {7, "32QAM,LDPC0.8"},
    {8, "64QAM,LDPC0.4"},   {9, "64QAM,LDPC0.6"}, {10, "64QAM,LDPC0.8"}};
// In every list here the values run from 0 without gaps, so a wire value equals its list position.
inline constexpr NamedValue kDtmbFrameModes[] = {
    {0, "420 Fixed"}, {1, "595 Fixed"}, {2, "945 Fixed"}, {3, "420 Variational"}, {4, "945 Variational"}};
inline constexpr NamedValue kDtmbInterleavings[] = {{0, "240"}, {1, "720"}};
inline constexpr NamedValue kDtmbPilots[] = {{0, "Non-Frequency"}, {1, "Frequency"}};
inline constexpr NamedValue kDtmbCarrierModes[] = {{0, "Single-carrier"}, {1, "Multi-carrier"}};
inline constexpr NamedValue kDtmbNetworks[] = {{0, "MFN"}, {1, "SFN"}};

inline constexpr NamedValue kDvbtConstellations[] = {{0, "QPSK"}, {1, "16QAM"}, {2, "64QAM"}};
inline constexpr NamedValue kDvbtGuards[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};
inline constexpr NamedValue kDvbtModes[] = {{0, "2K"}, {1, "8K"}};
// Bandwidth values count down: 0 is 8M and 4 is 2M.
inline constexpr NamedValue kDvbtBandwidths[] = {{0, "8M"}, {1, "7M"}, {2, "6M"}, {3, "4M"}, {4, "2M"}};
inline constexpr NamedValue kDvbtFecRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};

inline constexpr NamedValue kT2InputModes[] = {{0, "Normal"}, {1, "Short"}};
inline constexpr NamedValue kT2FrameLengths[] = {{0, "Short 16200"}, {1, "Normal 64800"}};
inline constexpr NamedValue kT2Modulations[] = {{0, "QPSK"}, {1, "16QAM"}, {2, "64QAM"}, {3, "256QAM"}};
inline constexpr NamedValue kT2CodeRates[] = {{0, "C1_2"}, {1, "C3_5"}, {2, "C2_3"},
                                              {3, "C3_4"}, {4, "C4_5"}, {5, "C5_6"}};
// The T2 guard values 4 to 6 are appended after 1/4, so the list is not in size order.
inline constexpr NamedValue kT2Guards[] = {{0, "1_32"},  {1, "1_16"},   {2, "1_8"},   {3, "1_4"},
                                           {4, "1_128"}, {5, "19_128"}, {6, "19_256"}};
inline constexpr NamedValue kT2Bandwidths[] = {{0, "1_7_MHZ"}, {1, "5_0_MHZ"}, {2, "6_0_MHZ"},
                                               {3, "7_0_MHZ"}, {4, "8_0_MHZ"}, {5, "10_0_MHZ"}};
inline constexpr NamedValue kT2Pilots[] = {{0, "PP1"}, {1, "PP2"}, {2, "PP3"}, {3, "PP4"},
                                           {4, "PP5"}, {5, "PP6"}, {6, "PP7"}, {7, "PP8"}};
// FFT values are not in size order either: 1 is 8K, 2 is 4K and 3 is 1K.
inline constexpr NamedValue kT2FftModes[] = {{0, "2K"}, {1, "8K"}, {2, "4K"}, {3, "1K"}};
inline constexpr NamedValue kT2L1Post[] = {{0, "BPSK"}, {1, "QPSK"}, {2, "16QAM"}, {3, "64QAM"}};

inline constexpr NamedValue kSatConstellations[] = {{0, "QPSK"}, {1, "8PSK"}};
inline constexpr NamedValue kSatInterfaces[] = {{0, "ASI IN"}, {1, "IP IN"}};
inline constexpr NamedValue kSatStandards[] = {{0, "DVB-S"}, {1, "DVB-S2"}};
inline constexpr NamedValue kSatPilots[] = {{0, "Not Insert"}, {1, "Insert"}};
inline constexpr NamedValue kSatRollOffs[] = {{0, "0.35"}, {1, "0.25"}, {2, "0.2"}};

// Three decimals make the wire integer thousandths of a MHz: 474000 stands for 474.000. The
// eight-digit maximum caps it at 99999.999.
constexpr WireField kFrequency{.name = "frequency", .label = "Output Freq.", .offset = 0, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
// Occupies bytes 5 and 6 in tenths of a dB: 125 stands for 12.5 dB.
constexpr WireField kPower{.name = "power", .label = "Power", .offset = 5, .width = 2,
                           .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};
// Occupies bytes 10 and 11 in thousandths: 6875 stands for 6.875 MS/s, and the two-byte width
// limits it to 65.535. Because it covers byte 11, no standard places a list field there.
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol rate", .offset = 10, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};

// Sets only name, label, offset, list format and values. Width and every other member take
// WireField's defaults.
constexpr WireField List(std::string_view name, std::string_view label, std::size_t offset,
                         std::span<const NamedValue> values) {
  return WireField{.name = name, .label = label, .offset = offset, .format = FieldFormat::kList, .values = values};
}
// Builds the table insertion flags, decoded through kTableInsertBits. Only the offset differs: 17
// in most layouts and 19 for DVB-T2.
constexpr WireField Tables(std::size_t offset) {
  return WireField{.name = "tables", .label = "Table insertion", .offset = offset, .format = FieldFormat::kFlags,
                   .values = kTableInsertBits};
}
// Builds a two-byte field with no format given, so it uses WireField's default format.
constexpr WireField U16(std::string_view name, std::string_view label, std::size_t offset) {
  return WireField{.name = name, .label = label, .offset = offset, .width = 2};
}

// DTMB and DVB-T (TerrestrialRecord).
namespace Terrestrial {
// Byte 4 switches the modulator. DVB-T2 and DVB-S/S2 put their own Close/Open switch at the same
// byte.
constexpr WireField kEnable = List("enable", "Modulate Enable", 4, kCloseOpen);
constexpr WireField kTables = Tables(17);
constexpr WireField kIpInsertPort = U16("ipInsertPort", "IP Insert", 18);
constexpr WireField kTsId = U16("tsId", "TS ID", 20);
constexpr WireField kNetworkId = U16("networkId", "NET. ID", 22);
// Uses the same scale and limit as the output frequency, in bytes 25 to 28.
constexpr WireField kInputFrequency{.name = "inputFrequency", .label = "Input Frequency", .offset = 25, .width = 4,
                                    .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz",
                                    .maximum = 99999999};
}  // namespace Terrestrial

namespace Dtmb {
// DTMB fills every byte from 7 to 16 except 10 and 11, which hold the symbol rate.
constexpr WireField kConstellation = List("constellation", "Constellation", 7, kDtmbConstellations);
constexpr WireField kFrameMode = List("frameMode", "Frame Mode", 8, kDtmbFrameModes);
constexpr WireField kTestMode = List("testMode", "Test Mode", 9, kOffOn);
constexpr WireField kInversion = List("inversion", "Inverse", 12, kCloseOpen);
constexpr WireField kInterleaving = List("interleaving", "Interleav", 13, kDtmbInterleavings);
constexpr WireField kPilot = List("pilot", "Single-Carrier Pilot", 14, kDtmbPilots);
constexpr WireField kCarrierMode = List("carrierMode", "Carrier Mode", 15, kDtmbCarrierModes);
constexpr WireField kNetwork = List("network", "Single Freq.", 16, kDtmbNetworks);
}  // namespace Dtmb

namespace Dvbt {
// DVB-T leaves bytes 12 and 14 without a field.
constexpr WireField kConstellation = List("constellation", "Constellation", 7, kDvbtConstellations);
constexpr WireField kGuardInterval = List("guardInterval", "Guard Interval", 8, kDvbtGuards);
constexpr WireField kTestMode = List("testMode", "Test Mode", 9, kCloseOpen);
constexpr WireField kTransmissionMode = List("transmissionMode", "Transmode", 13, kDvbtModes);
constexpr WireField kBandwidth = List("bandwidth", "Bandwith", 15, kDvbtBandwidths);
constexpr WireField kFecRate = List("fecRate", "FEC", 16, kDvbtFecRates);
}  // namespace Dvbt

namespace T2 {
// DVB-T2 uses bytes 17 and 18 for FFT mode and L1 post. This moves its table, IP insert, TS ID and
// network ID fields two bytes later than in the other layouts.
constexpr WireField kChannel = List("channel", "Channel", 4, kCloseOpen);
constexpr WireField kInputMode = List("inputMode", "Input Mode", 7, kT2InputModes);
constexpr WireField kFrameLength = List("fecFrame", "FEC Rate", 8, kT2FrameLengths);
constexpr WireField kRotation = List("rotation", "Star Rotation", 9, kCloseOpen);
constexpr WireField kModulation = List("modulation", "Modulation Mode", 12, kT2Modulations);
constexpr WireField kCodeRate = List("codeRate", "Code Rate", 13, kT2CodeRates);
constexpr WireField kGuardInterval = List("guardInterval", "Guard Interval", 14, kT2Guards);
constexpr WireField kBandwidth = List("bandwidth", "Bandwith", 15, kT2Bandwidths);
constexpr WireField kPilot = List("pilot", "Pilot Mode", 16, kT2Pilots);
constexpr WireField kFftMode = List("fftMode", "FFT Mode", 17, kT2FftModes);
constexpr WireField kL1Post = List("l1Post", "L1 Post", 18, kT2L1Post);
constexpr WireField kTables = Tables(19);
constexpr WireField kIpInsertPort = U16("ipInsertPort", "IP Insert", 20);
constexpr WireField kTsId = U16("tsId", "TS ID", 22);
constexpr WireField kNetworkId = U16("networkId", "NET. ID", 24);
}  // namespace T2

namespace Sat {
// DVB-S/S2 has no input frequency; its last field is the network ID at byte 22.
constexpr WireField kSwitch = List("modulator", "Modulator", 4, kCloseOpen);
constexpr WireField kConstellation = List("constellation", "Constellation", 7, kSatConstellations);
constexpr WireField kInputInterface = List("inputInterface", "Input Interface", 8, kSatInterfaces);
constexpr WireField kStandard = List("standard", "Modulation Mode", 9, kSatStandards);
// Inversion here uses No/Yes, unlike the Close/Open DTMB uses at the same byte.
constexpr WireField kInversion = List("inversion", "Inverse Freq.", 12, kNoYes);
// An index into the FEC list of the standard and constellation (SatFecList).
constexpr WireField kFecRate{.name = "fecRate", .label = "FEC Rate", .offset = 13};
constexpr WireField kPilot = List("pilot", "Pilot Insert", 14, kSatPilots);
constexpr WireField kRollOff = List("rollOff", "Roll", 15, kSatRollOffs);
constexpr WireField kTables = Tables(17);
constexpr WireField kIpInsertPort = U16("ipInsertPort", "IP Insert", 18);
constexpr WireField kTsId = U16("tsId", "TS ID", 20);
constexpr WireField kNetworkId = U16("networkId", "NET. ID", 22);
}  // namespace Sat

// The FEC rates a DVB-S/S2 carrier offers for its standard and
// constellation, and the entry taken when an index does not fit.
struct SatFecList {
  // Points into one of the three static FEC arrays defined with FecListFor.
  std::span<const NamedValue> rates;
  // This is an index into rates, not a wire value.
  int fallback;
};
// In the lists above, standard 1 is DVB-S2 and constellation 1 is 8PSK.
SatFecList FecListFor(std::uint32_t standard, std::uint32_t constellation);

// Each returns the layout for one standard. DVB-T and DVB-T2 share commands and size and differ by
// reply segment and fields.
const WireLayout& DtmbLayout();
const WireLayout& DvbtLayout();
const WireLayout& Dvbt2Layout();
const WireLayout& DvbsLayout();

}  // namespace SingleCarrierSettings
