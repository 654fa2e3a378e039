// Settings of the single-channel modulators: a read answers with what the
// last write stored or, before any write (and after a factory reset), with
// the device's defaults; a write replaces them.
#include <initializer_list>
#include <utility>

#include "wire/WireRecord.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"

namespace {

namespace B = QamModulatorBlock;
namespace P = QamPagePayload;
namespace M = MuxQamPayload;

using FieldValues = std::initializer_list<std::pair<const WireField*, std::uint32_t>>;

std::vector<std::uint8_t> Record(const WireLayout& layout, FieldValues values) {
  WireRecord record(layout);
  for (const auto& [field, value] : values) record.Set(*field, value);
  return record.Encode();
}

// 306.000 MHz, 64QAM at 6.875 MS/s, Annex A from ASI, PAT/PMT/SDT inserted.
std::vector<std::uint8_t> QamDefaults() {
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

struct ModulatorType {
  std::uint16_t typeCode;
  const WireLayout& (*layout)();
  Defaults defaults;
  bool hasShortForm;  // the 43-byte record has a 32-byte older form
};

constexpr ModulatorType kModulators[] = {
    {0x4101, P::QamLayout, QamDefaults, true},     // ASI QAM Modulator
    {0x3102, P::QamLayout, QamDefaults, true},     // ASI QAM Modulator(Scrambler)
    {0x4102, P::QpskLayout, QpskDefaults, true},   // QPSK Modulator
    {0x4111, M::Layout, MuxQamDefaults, false},    // ASI QAM Modulator(Multiplexer)
};

// Devices configured for the older form answer with its first 32 bytes.
void ReadShortFormToo(const SimRecord& record, SimDeviceState& state, SimReplies& out) {
  std::vector<std::uint8_t> payload = SimRecordReply(state, record);
  if (state.config.shortModulatorReply && payload.size() > P::kShortSize) payload.resize(P::kShortSize);
  out.Reply(record.readCode, 1, 1, std::move(payload));
}

}  // namespace

void RegisterSimModulatorBehaviours(SimBehaviourTable& table) {
  for (const ModulatorType& type : kModulators) {
    const SimRecord settings = SimRecordOf(type.layout(), type.defaults());
    table.RegisterRecord(type.typeCode, settings);
    if (type.hasShortForm)
      table.Register(type.typeCode, P::kReadCommand, [settings](SimDeviceState& state, const SimRequest&,
                                                                 SimReplies& out) {
        ReadShortFormToo(settings, state, out);
      });
  }
}
