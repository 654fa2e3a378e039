/*
 * Builds the four record layouts of the single-carrier modulators and the DVB-S/S2 FEC rate lists.
 * Each layout pairs one field array with the shared read and write commands and record size
 * through the Record helper. The DVB-T and DVB-T2 layouts also carry the reply segment that tells
 * them apart. FecListFor picks the FEC list, and its fallback entry, for a DVB-S/S2 carrier from
 * its standard and constellation bytes.
 */
#include "pages/modulator/SingleCarrierSettings.h"

namespace SingleCarrierSettings {

namespace {

// The FEC lists are private: callers reach them only through FecListFor. Each entry's value equals
// its position.
inline constexpr NamedValue kDvbsQpskFec[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
inline constexpr NamedValue kDvbs2QpskFec[] = {{0, "1/2"}, {1, "3/5"}, {2, "2/3"}, {3, "3/4"},
                                               {4, "4/5"}, {5, "5/6"}, {6, "8/9"}, {7, "9/10"}};
inline constexpr NamedValue kDvbs28pskFec[] = {{0, "3/5"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "8/9"}, {5, "9/10"}};

namespace D = Dtmb;
namespace V = Dvbt;
namespace R = Terrestrial;

// Each field array lists its fields in ascending offset order, starting with the output frequency
// at byte 0.
constexpr WireField kDtmbFields[] = {kFrequency,   R::kEnable,     kPower,       D::kConstellation, D::kFrameMode,
                                     D::kTestMode, kSymbolRate,    D::kInversion, D::kInterleaving, D::kPilot,
                                     D::kCarrierMode, D::kNetwork, R::kTables,   R::kIpInsertPort,  R::kTsId,
                                     R::kNetworkId,   R::kInputFrequency};
constexpr WireField kDvbtFields[] = {kFrequency,  R::kEnable,   kPower,           V::kConstellation, V::kGuardInterval,
                                     V::kTestMode, kSymbolRate,  V::kTransmissionMode, V::kBandwidth, V::kFecRate,
                                     R::kTables,  R::kIpInsertPort, R::kTsId,     R::kNetworkId,     R::kInputFrequency};
constexpr WireField kT2Fields[] = {kFrequency,     T2::kChannel,   kPower,        T2::kInputMode,  T2::kFrameLength,
                                   T2::kRotation,  kSymbolRate,    T2::kModulation, T2::kCodeRate, T2::kGuardInterval,
                                   T2::kBandwidth, T2::kPilot,     T2::kFftMode,  T2::kL1Post,     T2::kTables,
                                   T2::kIpInsertPort, T2::kTsId,   T2::kNetworkId};
constexpr WireField kSatFields[] = {kFrequency,      Sat::kSwitch,   kPower,       Sat::kConstellation,
                                    Sat::kInputInterface, Sat::kStandard, kSymbolRate, Sat::kInversion,
                                    Sat::kFecRate,   Sat::kPilot,    Sat::kRollOff, Sat::kTables,
                                    Sat::kIpInsertPort, Sat::kTsId,  Sat::kNetworkId};

// Every layout takes the same commands and uses the full 55 bytes as both size and minimum length.
// Only the field set and the reply segment differ, and the segment defaults to 0 for DTMB and
// DVB-S.
constexpr WireLayout Record(std::string_view name, std::string_view description, std::span<const WireField> fields,
                            std::uint8_t segment = 0) {
  return WireLayout{.name = name,
                    .description = description,
                    .readCommand = kReadCommand,
                    .writeCommand = kWriteCommand,
                    .size = kSize,
                    .minimumLength = kSize,
                    .fields = fields,
                    .replySegment = segment};
}

constexpr WireLayout kDtmb = Record("DtmbModulatorSettings", "DTMB modulator and transmodulator", kDtmbFields);
constexpr WireLayout kDvbt =
    Record("DvbtModulatorSettings", "DVB-T/T2 modulator running DVB-T (reply segment 1)", kDvbtFields, kDvbtSegment);
constexpr WireLayout kDvbt2 =
    Record("Dvbt2ModulatorSettings", "DVB-T/T2 modulator running DVB-T2 (reply segment 8)", kT2Fields, kT2Segment);
constexpr WireLayout kDvbs = Record("DvbsModulatorSettings", "DVB-S/S2 modulator", kSatFields);

}  // namespace

// Any standard other than 1 gets the DVB-S list with fallback 3 ("5/6"). Standard 1 with
// constellation 1 gets the 8PSK list with fallback 3 ("5/6"). Standard 1 with any other
// constellation gets the DVB-S2 QPSK list with fallback 5, which is also "5/6".
SatFecList FecListFor(std::uint32_t standard, std::uint32_t constellation) {
  if (standard != 1) return {kDvbsQpskFec, 3};
  if (constellation == 1) return {kDvbs28pskFec, 3};
  return {kDvbs2QpskFec, 5};
}

// Each accessor returns the same static object on every call, so layouts can be compared by
// address.
const WireLayout& DtmbLayout() { return kDtmb; }
const WireLayout& DvbtLayout() { return kDvbt; }
const WireLayout& Dvbt2Layout() { return kDvbt2; }
const WireLayout& DvbsLayout() { return kDvbs; }

}  // namespace SingleCarrierSettings
