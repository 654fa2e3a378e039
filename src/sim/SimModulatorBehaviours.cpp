// Settings of the single-channel modulators: a read answers with what the
// last write stored or, before any write (and after a factory reset), with
// the device's defaults; a write replaces them.
#include <chrono>
#include <initializer_list>
#include <utility>

#include "wire/WireRecord.h"
#include "pages/modulator/Dtmb4Settings.h"
#include "pages/modulator/MultiDvbtSettings.h"
#include "pages/modulator/MultiQamSettings.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/Qam16ModulatorSettings.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/modulator/SingleCarrierSettings.h"
#include "pages/modulator/TunerSourceSettings.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"

namespace {

namespace B = QamModulatorBlock;
namespace P = QamPagePayload;
namespace M = MuxQamPayload;

using FieldValues = std::initializer_list<std::pair<const WireField*, std::uint32_t>>;

// Only the listed fields are set; every other field keeps whatever a freshly constructed
// WireRecord holds for the layout.
std::vector<std::uint8_t> Record(const WireLayout& layout, FieldValues values) {
  WireRecord record(layout);
  for (const auto& [field, value] : values) record.Set(*field, value);
  return record.Encode();
}

// 306.000 MHz, 64QAM at 6.875 MS/s, Annex A from ASI, PAT/PMT/SDT inserted.
std::vector<std::uint8_t> QamDefaults() {
  // Frequencies are in kHz and symbol rates in kS/s, as 306000 for 306.000 MHz shows. Both IP
  // insert port fields get 5000, so the two copies agree.
  return Record(P::QamLayout(), {{&B::kFrequency, 306000},
                                 {&B::kAttenuation, 20},
                                 {&B::kConstellation, 3},
                                 {&B::kSymbolRate, 6875},
                                 {&B::kInputInterface, 0},
                                 {&P::kInsertPat, 1},
                                 {&P::kInsertPmt, 1},
                                 {&P::kInsertSdt, 1},
                                 {&P::kIpInsertPort, 5000},
                                 {&P::kIpInsertPortCopy, 5000},
                                 {&P::kTsId, 1},
                                 {&P::kNetworkId, 1}});
}

// 1150.000 MHz, QPSK at 27.500 MS/s, code rate 3/4.
std::vector<std::uint8_t> QpskDefaults() {
  return Record(P::QpskLayout(), {{&B::kFrequency, 1150000},
                                  {&B::kAttenuation, 50},
                                  {&B::kConstellation, 0},
                                  {&B::kSymbolRate, 27500},
                                  {&B::kCodeRate, 2},
                                  {&P::kTsId, 1},
                                  {&P::kNetworkId, 1}});
}

// The same carrier as QamDefaults but on the multiplexer layout, with no table-insertion flags
// set.
std::vector<std::uint8_t> MuxQamDefaults() {
  return Record(M::Layout(), {{&B::kFrequency, 306000},
                              {&B::kAttenuation, 20},
                              {&B::kConstellation, 3},
                              {&B::kSymbolRate, 6875},
                              {&M::kTsId, 0x1},
                              {&M::kNetworkId, 0x1},
                              {&M::kIpInsertPort, 5000}});
}

using Defaults = std::vector<std::uint8_t> (*)();

// One row per type code. The layout and defaults are functions, so each record is built only when
// registration calls them.
struct ModulatorType {
  std::uint16_t typeCode;
  const WireLayout& (*layout)();
  Defaults defaults;
  bool hasShortForm;  // the 43-byte record has a 32-byte older form
};

// The two ASI QAM types share one layout and one set of defaults. The multiplexer type has no
// short form, so it gets only the plain record handlers.
constexpr ModulatorType kModulators[] = {
    {0x4101, P::QamLayout, QamDefaults, true},     // ASI QAM Modulator
    {0x3102, P::QamLayout, QamDefaults, true},     // ASI QAM Modulator(Scrambler)
    {0x4102, P::QpskLayout, QpskDefaults, true},   // QPSK Modulator
    {0x4111, M::Layout, MuxQamDefaults, false},    // ASI QAM Modulator(Multiplexer)
};

// Devices configured for the older form answer with its first 32 bytes.
void ReadShortFormToo(const SimRecord& record, SimDeviceState& state, SimReplies& out) {
  // The payload is the stored record or the defaults. It is cut to kShortSize only when the device
  // is configured for short replies and the payload is longer, so a payload that is already short
  // passes through unchanged.
  std::vector<std::uint8_t> payload = SimRecordReply(state, record);
  if (state.config.shortModulatorReply && payload.size() > P::kShortSize) payload.resize(P::kShortSize);
  out.Reply(record.readCode, 1, 1, std::move(payload));
}

// --- Multi-output modulators ---------------------------------------------

// Four carriers 8 MHz apart from 474 MHz, 64QAM at 6.875 MS/s, PAT/SDT/PMT inserted.
std::vector<std::uint8_t> MultiQamDefaults() {
  namespace Q = MultiQamSettings;
  WireRecord record(Q::Layout());
  for (const auto& [field, value] : FieldValues{{&Q::kSymbolRate, 6875}, {&Q::kConstellation, 2}, {&Q::kPower, 95},
                                                {&Q::kInterval, 8}, {&Q::kOutputs, 0x0F}})
    record.Set(*field, value);
  for (std::size_t k = 0; k < Q::kRfCount; ++k) {
    // Carriers k = 0..3 sit at 474000, 482000, 490000 and 498000 kHz, and each gets its own
    // transport stream id from 1 to 4.
    record.SetElement(Q::kRf, k, Q::Rf::kFrequency, 474000 + 8000 * k);
    record.SetElement(Q::kRf, k, Q::Rf::kAttenuation, 20);
    record.SetElement(Q::kRf, k, Q::Rf::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit);
    record.SetElement(Q::kRf, k, Q::Rf::kTsId, k + 1);
    record.SetElement(Q::kRf, k, Q::Rf::kNetworkId, 1);
  }
  return record.Encode();
}

// Three DVB-T carriers from 474 MHz: 64QAM, 8K, 8 MHz, FEC 3/4, guard 1/32.
std::vector<std::uint8_t> MultiDvbtDefaults() {
  namespace T = MultiDvbtSettings;
  namespace Q = MultiQamSettings;
  WireRecord record(T::Layout());
  // The output mask 0x07 has three bits, one for each of the three carriers the loop below fills.
  for (const auto& [field, value] : FieldValues{{&T::kOutputs, 0x07}, {&T::kPower, 900}, {&T::kConstellation, 2},
                                                {&T::kGuardInterval, 0}, {&T::kTransmissionMode, 1},
                                                {&T::kBandwidth, 0}, {&T::kFecRate, 2}})
    record.Set(*field, value);
  // The loop is fixed at 3, so only the first three elements of kRf are set. It indexes the DVB-T
  // array with the element fields of MultiQamSettings.
  for (std::size_t k = 0; k < 3; ++k) {
    record.SetElement(T::kRf, k, Q::Rf::kFrequency, 474000 + 8000 * k);
    record.SetElement(T::kRf, k, Q::Rf::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit);
    record.SetElement(T::kRf, k, Q::Rf::kTsId, k + 1);
    record.SetElement(T::kRf, k, Q::Rf::kNetworkId, 1);
  }
  return record.Encode();
}

struct MultiModulatorType {
  std::uint16_t typeCode;
  const WireLayout& (*layout)();
  Defaults defaults;
};

// Seven types share the four-carrier record; 0x4126 is the only one with the DVB-T record. Every
// row also gets the MultiQamStatus reply when registered.
constexpr MultiModulatorType kMultiModulators[] = {
    {0x4104, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 QAM Modulator(4*ASI)
    {0x4144, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 SAS QAM Modulator(4*ASI)
    {0x4154, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 IP QAM Modulator
    {0x4164, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 SAS-MUX QAM Modulator(5/8*ASI)
    {0x3104, MultiQamSettings::Layout, MultiQamDefaults},    // ASI Scrambler(Multiplex), "Output" tab
    {0x4114, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 QAM to QAM Modulator
    {0x4125, MultiQamSettings::Layout, MultiQamDefaults},    // 4in1 QAM Mod.(6/8*DVBS/S2+1/4/6*ASI)
    {0x4126, MultiDvbtSettings::Layout, MultiDvbtDefaults},  // 3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)
};

// Output bitrates (kbit/s) around 38 Mbit/s that move from poll to poll.
std::uint32_t MovingBitrate(std::uint64_t tick, std::size_t output) {
  // Output k stays between 37000 + 1000k and 37000 + 1000k + 1499. For example, tick 1 and output
  // 2 give 39000 + (613 + 422) % 1500 = 40035.
  return std::uint32_t(37000 + 1000 * output + (tick * 613 + output * 211) % 1500);
}

// Lock bits: all inputs locked but one, which moves round.
std::uint8_t MovingLocks(std::uint64_t tick) { return std::uint8_t(0xFF ^ (1u << (tick % 8))); }

// Status of the multi-output modulators: lock bits and four bitrates.
std::vector<std::uint8_t> MultiQamStatusReply() {
  // The reply depends on nothing but the tick, so two reads with the same tick get identical
  // bytes. The unlocked input moves one place per tick, as tick 3 gives 0xF7 and clears only bit
  // 3, and the pattern repeats every 8 ticks.
  const std::uint64_t tick = SimSecondsRunning();
  WireRecord status(MultiQamStatus::Layout());
  status.Set(MultiQamStatus::kLocked, MovingLocks(tick));
  for (std::size_t k = 0; k < MultiQamStatus::kOutputCount; ++k)
    status.SetElement(MultiQamStatus::kOutputs, k, MultiQamStatus::kBitrate, MovingBitrate(tick, k));
  return status.Encode();
}

void RegisterStatus(SimBehaviourTable& table, std::uint16_t typeCode, std::vector<std::uint8_t> (*reply)()) {
  // The handler ignores the device state and the request. Each call builds a fresh status record
  // through the captured function pointer.
  table.Register(typeCode, MultiQamStatus::kReadCommand, [reply](SimDeviceState&, const SimRequest&, SimReplies& out) {
    out.Reply(MultiQamStatus::kReadCommand, 1, 1, reply());
  });
}

// --- Single-carrier DTMB, DVB-T/T2 and DVB-S/S2 modulators ----------------

namespace S = SingleCarrierSettings;

std::vector<std::uint8_t> DtmbDefaults() {
  namespace R = S::Terrestrial;
  // The input frequency 546000 is the same as the first tuner's frequency in TunerSourceDefaults.
  return Record(S::DtmbLayout(), {{&S::kFrequency, 474000}, {&R::kEnable, 1}, {&S::kPower, 900},
                                  {&S::Dtmb::kConstellation, 10}, {&S::Dtmb::kFrameMode, 2},
                                  {&S::Dtmb::kInterleaving, 1}, {&S::Dtmb::kCarrierMode, 1},
                                  {&R::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit},
                                  {&R::kIpInsertPort, 5000}, {&R::kTsId, 1}, {&R::kNetworkId, 1},
                                  {&R::kInputFrequency, 546000}});
}

std::vector<std::uint8_t> DvbtDefaults() {
  namespace R = S::Terrestrial;
  return Record(S::DvbtLayout(), {{&S::kFrequency, 474000}, {&R::kEnable, 1}, {&S::kPower, 900},
                                  {&S::Dvbt::kConstellation, 2}, {&S::Dvbt::kTransmissionMode, 1},
                                  {&S::Dvbt::kFecRate, 2}, {&R::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit},
                                  {&R::kIpInsertPort, 5000}, {&R::kTsId, 1}, {&R::kNetworkId, 1}});
}

std::vector<std::uint8_t> Dvbt2Defaults() {
  namespace T = S::T2;
  // The T2 record uses 482000 kHz and transport stream id 2, while the DVB-T record uses 474000
  // and 1, so the two answers can be told apart.
  return Record(S::Dvbt2Layout(), {{&S::kFrequency, 482000}, {&T::kChannel, 1}, {&S::kPower, 900},
                                   {&T::kFrameLength, 1}, {&S::kSymbolRate, 6875}, {&T::kModulation, 3},
                                   {&T::kCodeRate, 2}, {&T::kBandwidth, 4}, {&T::kPilot, 6}, {&T::kFftMode, 1},
                                   {&T::kL1Post, 1}, {&T::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit},
                                   {&T::kIpInsertPort, 5000}, {&T::kTsId, 2}, {&T::kNetworkId, 1}});
}

std::vector<std::uint8_t> DvbsDefaults() {
  namespace A = S::Sat;
  return Record(S::DvbsLayout(), {{&S::kFrequency, 1150000}, {&A::kSwitch, 1}, {&S::kPower, 900},
                                  {&A::kStandard, 1}, {&S::kSymbolRate, 27500}, {&A::kFecRate, 3},
                                  {&A::kPilot, 1}, {&A::kIpInsertPort, 5000}, {&A::kTsId, 1}, {&A::kNetworkId, 1}});
}

// 0x4106 is registered here with the plain DVB-T record. RegisterDvbtT2Read then registers its own
// read for the same code later in RegisterSimModulatorBehaviours.
constexpr ModulatorType kSingleCarriers[] = {
    {0x4107, S::DtmbLayout, DtmbDefaults, false},  // DTMB Modulator
    {0x4109, S::DtmbLayout, DtmbDefaults, false},  // DTMB Transmodulator
    {0x4106, S::DvbtLayout, DvbtDefaults, false},  // DVB-T/T2 Modulator(ASI); T2 on request
    {0x4122, S::DvbsLayout, DvbsDefaults, false},  // DVB-S/S2 Modulator
};

constexpr std::uint16_t kDvbtT2Type = 0x4106;

// The DVB-T/T2 modulator answers in the standard it runs: DVB-T2 in segment 8.
void RegisterDvbtT2Read(SimBehaviourTable& table) {
  // Both records are built once, at registration, and captured by value in the handler.
  const SimRecord dvbt = SimRecordOf(S::DvbtLayout(), DvbtDefaults());
  const SimRecord t2 = SimRecordOf(S::Dvbt2Layout(), Dvbt2Defaults());
  table.Register(kDvbtT2Type, S::kReadCommand, [dvbt, t2](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    // The one configuration flag chooses both the reply segment and which record's stored or
    // default payload is sent.
    const bool runsT2 = state.config.dvbt2;
    out.Reply(S::kReadCommand, runsT2 ? S::kT2Segment : S::kDvbtSegment, 1,
              SimRecordPayload(state, runsT2 ? t2 : dvbt));
  });
}

// --- Multi-channel DTMB modulators ---------------------------------------

namespace D = Dtmb4Settings;

struct Dtmb4Type {
  std::uint16_t typeCode;
  std::uint8_t channels;   // the count the device reports unless configured
  bool wholeDbPower;       // the one-channel modulator keeps whole dB
  bool tunerStatus;        // answers the transmodulators' long status form
};

constexpr Dtmb4Type kDtmb4Types[] = {
    {0x4117, 1, true, false},   // DTMB SAS-MUX Modulator
    {0x4157, 4, false, false},  // DTMB Modulator(4*ASI)
    {0x4137, 6, false, true},   // 4/6C DTMB Transmodulator
    {0x4147, 4, false, false},  // DTMB Modulator with Multiplexer(4*ASI)
    {0x4127, 4, false, false},  // DTMB Modulator(64IP)
    {0x4187, 4, false, false},  // DTMB Modulator(8*DVBS2+1*ASI+8*IP)
};

// Power defaults to 90 on the whole-dB type (0x4117) and to 900 on all the others. Channel k sits
// at 474000 + 8000k kHz with transport stream id k + 1.
std::vector<std::uint8_t> Dtmb4Defaults(const Dtmb4Type& type) {
  WireRecord record(D::Layout());
  for (const auto& [field, value] : FieldValues{{&D::kStatusSelector, 1}, {&D::kEnables, 0x3F},
                                                {&D::kPower, type.wholeDbPower ? 90u : 900u},
                                                {&D::kConstellation, 10}, {&D::kFrameMode, 2},
                                                {&D::kInterleaving, 1}, {&D::kCarrierMode, 1}})
    record.Set(*field, value);
  for (std::size_t k = 0; k < D::kChannelCount; ++k) {
    record.SetElement(D::kChannels, k, D::Channel::kFrequency, 474000 + 8000 * k);
    record.SetElement(D::kChannels, k, D::Channel::kAttenuation, 10);
    record.SetElement(D::kChannels, k, D::Channel::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit);
    record.SetElement(D::kChannels, k, D::Channel::kTsId, k + 1);
    record.SetElement(D::kChannels, k, D::Channel::kNetworkId, 1);
  }
  return record.Encode();
}

// Read reply: a byte the page does not use, the channel count, the record.
void RegisterDtmb4Read(SimBehaviourTable& table, const Dtmb4Type& type, const SimRecord& settings) {
  // The count is copied out so the handler captures one byte, not the table row.
  const std::uint8_t channels = type.channels;
  table.RegisterRead(type.typeCode, D::kReadCommand, settings.request,
                     [settings, channels](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       const std::uint8_t configured = state.config.channelCount;
                       // Only 1, 4 or 6 replace the type's count. For example, 0x4157 configured
                       // with 6 reports 6, but configured with 0 or 2 it reports its own 4.
                       const bool valid = configured == 1 || configured == 4 || configured == 6;
                       // The first byte is always 0, and the record follows the count byte.
                       std::vector<std::uint8_t> payload = {0, valid ? configured : channels};
                       const auto record = SimRecordPayload(state, settings);
                       payload.insert(payload.end(), record.begin(), record.end());
                       out.Reply(D::kReadCommand, 1, 1, std::move(payload));
                     });
}

std::vector<std::uint8_t> Dtmb4StatusReply() {
  const std::uint64_t tick = SimSecondsRunning();
  WireRecord status(D::Status::Layout());
  // Masking keeps six lock bits. Ticks 6 and 7 move the cleared bit above bit 5, so for those
  // ticks all six channels read as locked.
  status.Set(D::Status::kLocked, MovingLocks(tick) & 0x3F);
  for (std::size_t k = 0; k < 4; ++k)
    status.SetElement(D::Status::kBitrates, k, D::Status::kBitrate, MovingBitrate(tick, k) / 2);
  return status.Encode();
}

// --- Transmodulator tuner sources ----------------------------------------

namespace U = TunerSourceSettings;

// Both types also appear in an earlier table, so they already have a record and a status handler.
// The registrations below for these types come last in RegisterSimModulatorBehaviours.
constexpr std::uint16_t kTunerSourceTypes[] = {0x4114, 0x4137};

std::vector<std::uint8_t> TunerSourceDefaults() {
  WireRecord record(U::Layout());
  record.Set(U::kSelectorField, U::kSelector);
  for (std::size_t t = 0; t < U::kTunerCount; ++t) {
    // Tuner t sits at 546000 + 8000t kHz.
    record.SetElement(U::kTuners, t, U::Tuner::kFrequency, 546000 + 8000 * t);
    record.SetElement(U::kTuners, t, U::Tuner::kSymbolRate, 6875);
    record.SetElement(U::kTuners, t, U::Tuner::kConstellation, 2);
  }
  return record.Encode();
}

// The long status form: tuner locks, bitrates and signal quality (kind 2).
std::vector<std::uint8_t> TunerStatusReply() {
  const std::uint64_t tick = SimSecondsRunning();
  WireRecord status(U::Status::Layout());
  // Only four tuner lock bits are kept, so for ticks 4 to 7 every tuner reads as locked.
  status.Set(U::Status::kLocked, MovingLocks(tick) & 0x0F);
  status.Set(U::Status::kReportKind, 2);
  for (std::size_t t = 0; t < U::kTunerCount; ++t) {
    status.SetElement(U::Status::kBitrates, t, U::Status::kBitrate, MovingBitrate(tick, t));
    // Quality stays between 70 and 99; for example, tick 0 gives tuner 1 a quality of 77.
    status.SetElement(U::Status::kQualities, t, U::Status::kQuality, 70 + (tick + 7 * t) % 30);
  }
  return status.Encode();
}

// --- 16-channel IP QAM modulator -------------------------------------------

namespace X = Qam16ModulatorSettings;
constexpr std::uint16_t kQam16Type = 0x4153;
constexpr std::uint8_t kQam16DefaultModules = 2;

// Two modules; channel c at 474 + 8c MHz, the modules' shared settings as
// on the four-carrier modulators.
std::vector<std::uint8_t> Qam16Defaults() {
  namespace Q = MultiQamSettings;
  WireRecord record(X::Layout());
  // Only two modules are declared, but the blocks and channels of every module are filled below.
  // Raising the module count therefore shows channels that already have settings.
  record.Set(X::kModuleCount, kQam16DefaultModules);
  for (std::size_t m = 0; m < X::kModules; ++m)
    for (const auto& [field, value] : FieldValues{{&Q::kSymbolRate, 6875}, {&Q::kConstellation, 2},
                                                  {&Q::kPower, 95}, {&Q::kInterval, 8}, {&Q::kOutputs, 0x0F}})
      record.SetElement(X::kModuleBlocks, m, *field, value);
  for (std::size_t c = 0; c < X::kModules * X::kChannelsPerModule; ++c) {
    // Channel c sits at 474000 + 8000c kHz with transport stream id c + 1.
    record.SetElement(X::kChannels, c, Q::Rf::kFrequency, 474000 + 8000 * c);
    record.SetElement(X::kChannels, c, Q::Rf::kTables, kInsertPatBit | kInsertSdtBit | kInsertPmtBit);
    record.SetElement(X::kChannels, c, Q::Rf::kTsId, c + 1);
    record.SetElement(X::kChannels, c, Q::Rf::kNetworkId, 1);
  }
  return record.Encode();
}

// The module count a device is configured with replaces the stored one.
void RegisterQam16Read(SimBehaviourTable& table, const SimRecord& settings) {
  table.RegisterRead(kQam16Type, settings.readCode, settings.request,
                     [settings](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       std::vector<std::uint8_t> payload = SimRecordReply(state, settings);
                       const std::uint8_t modules = state.config.channelCount;
                       // The configured count replaces the stored byte only when it lies between 1
                       // and kModules and the payload reaches that offset. Otherwise the stored
                       // count, 2 by default, is sent.
                       if (modules >= 1 && modules <= X::kModules && payload.size() > X::kModuleCount.offset)
                         payload[X::kModuleCount.offset] = modules;
                       out.Reply(settings.readCode, 1, 1, std::move(payload));
                     });
}

std::vector<std::uint8_t> Qam16StatusReply() {
  const std::uint64_t tick = SimSecondsRunning();
  WireRecord status(Qam16Status::Layout());
  status.Set(MultiQamStatus::kLocked, MovingLocks(tick));
  for (std::size_t c = 0; c < Qam16Status::kChannelCount; ++c)
    status.SetElement(Qam16Status::kChannels, c, MultiQamStatus::kBitrate, MovingBitrate(tick, c % 4));
  return status.Encode();
}

}  // namespace

// Several type codes appear in more than one table (0x4114, 0x4137, 0x4106, 0x4117), so the order
// of these groups decides which registration for a code comes last.
void RegisterSimModulatorBehaviours(SimBehaviourTable& table) {
  for (const ModulatorType& type : kModulators) {
    // Built once per type and shared by the record handlers and the short-form read below.
    const SimRecord settings = SimRecordOf(type.layout(), type.defaults());
    table.RegisterRecord(type.typeCode, settings);
    // The short-form read is registered after RegisterRecord for the same type and code.
    if (type.hasShortForm)
      table.Register(type.typeCode, P::kReadCommand, [settings](SimDeviceState& state, const SimRequest&,
                                                                 SimReplies& out) {
        ReadShortFormToo(settings, state, out);
      });
  }
  for (const MultiModulatorType& type : kMultiModulators) {
    table.RegisterRecord(type.typeCode, SimRecordOf(type.layout(), type.defaults()));
    RegisterStatus(table, type.typeCode, MultiQamStatusReply);
  }
  for (const ModulatorType& type : kSingleCarriers)
    table.RegisterRecord(type.typeCode, SimRecordOf(type.layout(), type.defaults()));
  RegisterDvbtT2Read(table);
  for (const Dtmb4Type& type : kDtmb4Types) {
    // Each DTMB type gets its own defaults, because the power value depends on wholeDbPower.
    const SimRecord settings = SimRecordOf(D::Layout(), Dtmb4Defaults(type));
    table.RegisterRecord(type.typeCode, settings);
    RegisterDtmb4Read(table, type, settings);
    RegisterStatus(table, type.typeCode, Dtmb4StatusReply);
  }
  const SimRecord qam16 = SimRecordOf(X::Layout(), Qam16Defaults());
  table.RegisterRecord(kQam16Type, qam16);
  // Registered after the plain record so the configured module count can replace the stored one in
  // the reply.
  RegisterQam16Read(table, qam16);
  RegisterStatus(table, kQam16Type, Qam16StatusReply);
  // Both pages of the transmodulators read the long status form.
  for (std::uint16_t typeCode : kTunerSourceTypes) {
    // For 0x4114 and 0x4137 this status registration follows the earlier ones, in line with the
    // comment above that both pages read the long status form.
    table.RegisterRecord(typeCode, SimRecordOf(U::Layout(), TunerSourceDefaults()));
    RegisterStatus(table, typeCode, TunerStatusReply);
  }
}
