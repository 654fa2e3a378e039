#include <chrono>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "pages/modulator/MultiQamStatus.h"
#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/MuxOutputEntry.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxipProgramReply.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

// Output settings, ASI monitor status and the PID monitor of the
// multiplexers. Reads are registered by their request bytes, so another
// family's page on the same type with another request form is not answered
// by these.
namespace {

namespace S = MuxOutputSettings;
namespace AB = MuxOutputSettingsAB;
namespace M = MuxOutputSettingsMulti;
namespace A = AsiMonitorStatus;
namespace P = PidMonitorBitmap;

using Bytes = std::vector<std::uint8_t>;

// A bitrate that wanders around `centre` kbit/s, differently per device and output.
std::uint32_t WanderingKbps(const SimDeviceState& state, std::uint32_t centre, unsigned salt) {
  const std::int64_t t = std::int64_t(SimSecondsRunning());
  std::uint32_t h = std::uint32_t(t) * 2654435761u ^ state.config.address ^ (salt * 40503u);
  h ^= h >> 15;
  const double slow = 3000.0 * std::sin(double(t) / 12.0 + salt);
  const double noise = double(h % 1500) - 750.0;
  return std::uint32_t(std::max(0.0, double(centre) + slow + noise));
}

void SetBlock(WireRecord& record, std::size_t base, std::uint32_t kbps, std::uint32_t tsId, std::uint32_t tables) {
  record.Set(ShiftField(S::kBitrate, base), kbps);
  record.Set(ShiftField(S::kTsId, base), tsId);
  record.Set(ShiftField(S::kNetworkId, base), 0x1);
  record.Set(ShiftField(S::kIpInsert, base), 0);
  if (tables) record.Set(ShiftField(S::kTables, base), tables);
}

constexpr std::uint32_t kPatSdtPmt = 0x0B;

Bytes SingleDefaults() {
  WireRecord record(S::Layout());
  SetBlock(record, 0, 38000, 1, kPatSdtPmt);
  return record.Encode();
}

Bytes TwoOutputDefaults(std::uint8_t output) {
  WireRecord record(AB::Layout());
  record.Set(AB::kOutput, output);
  SetBlock(record, AB::kBlockOffset, output == AB::kOutputA ? 38000 : 24000, output, 0);
  return record.Encode();
}

Bytes MultiDefaults(const M::Variant& variant) {
  const WireLayout& layout = M::LayoutFor(variant);
  WireRecord record(layout);
  record.Set(M::kOutputCount, variant.outputs);
  record.Set(M::kIpRowsShown, variant.ipRows > 0 ? 1 : 0);
  const WireRecordArray& outputs = M::OutputsOf(layout);
  for (std::size_t k = 0; k < variant.outputs; ++k)
    SetBlock(record, outputs.PositionOf(k), 30000 + 2000 * std::uint32_t(k), std::uint32_t(k + 1), kPatSdtPmt);
  if (const WireRecordArray* rows = M::IpRowsOf(layout))
    for (std::size_t r = 0; r < variant.ipRows; ++r) {
      record.SetElement(*rows, r, M::kIpRowFields[0], r == 0 ? 1 : 0);
      record.SetElement(*rows, r, M::kIpRowFields[1], 0xEF010101u + std::uint32_t(r));  // 239.1.1.1 ...
      record.SetElement(*rows, r, M::kIpRowFields[2], 1234);
    }
  return record.Encode();
}

// The output settings a type keeps, with what a read adds to them.
struct OutputSettingsType {
  std::uint16_t typeCode;
  int parameter;  // 0 single, 1 two outputs, else the multi-output variant
};
constexpr OutputSettingsType kOutputSettingsTypes[] = {
    {0x2103, 0}, {0x2133, 0},  // 6CH and 8CH IRD multiplexers
    {0x2102, 1},                            // ASI multiplexer 2-out
    {0x2125, 20}, {0x3105, 20},             // IP gateway (MPTS&Mux), 64IP->4ASI multiplexer
    {0x2143, 39},                           // 16CH IRD multiplexer
    {0x1401, 86},                           // 8in1 transcoder
};

// A write of another shape is not ours: the settings store keeps it as it
// kept every page command before.
void StoreOrPass(SimDeviceState& state, const SimRequest& request, SimReplies& out, std::span<const std::uint8_t> key,
                 std::size_t minimum, bool ours) {
  if (!ours || request.payload.size() < minimum) {
    AnswerFromSettingsStore(state, request, out);
    return;
  }
  state.settings.Write(S::kWriteCommand, key, request.payload);
  out.Reply(S::kWriteCommand, 1, 1, {});
}

void RegisterOutputSettings(SimBehaviourTable& table, const OutputSettingsType& type) {
  if (type.parameter == 1) {
    for (std::uint8_t output : {AB::kOutputA, AB::kOutputB}) {
      const Bytes defaults = TwoOutputDefaults(output);
      table.RegisterRead(type.typeCode, S::kReadCommand, {output},
                         [defaults, output](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                           const std::uint8_t key[] = {output};
                           out.Reply(S::kReadCommand, 1, 1, state.settings.Stored(S::kWriteCommand, key).value_or(defaults));
                         });
    }
    table.Register(type.typeCode, S::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
      const auto& p = request.payload;
      const bool ours = p.size() == AB::kSize && (p[0] == AB::kOutputA || p[0] == AB::kOutputB);
      const std::uint8_t key[] = {ours ? p[0] : std::uint8_t(0)};
      StoreOrPass(state, request, out, key, AB::kSize, ours);
    });
    return;
  }
  const M::Variant* variant = M::VariantFor(type.parameter);
  const Bytes defaults = variant ? MultiDefaults(*variant) : SingleDefaults();
  const WireLayout* layout = variant ? &M::LayoutFor(*variant) : &S::Layout();
  table.RegisterRead(type.typeCode, S::kReadCommand, {0},
                     [defaults, layout](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       Bytes payload = state.settings.Stored(S::kWriteCommand).value_or(defaults);
                       // The input bitrates are live: they move at every read.
                       if (const WireRecordArray* rates = M::InputBitratesOf(*layout))
                         if (auto record = WireRecord::Decode(*layout, std::span<const std::uint8_t>(payload))) {
                           for (std::size_t i = 0; i < rates->maxCount; ++i)
                             record->SetElement(*rates, i, M::kInputBitrateFields[0],
                                                i % 3 == 2 ? 0 : WanderingKbps(state, 6000 + 500 * std::uint32_t(i), unsigned(i)));
                           payload = record->Encode();
                         }
                       out.Reply(S::kReadCommand, 1, 1, std::move(payload));
                     });
  table.Register(type.typeCode, S::kWriteCommand, [layout](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const bool ours = request.payload.size() >= layout->minimumLength &&
                      (layout->replyGuards.empty() || request.payload[layout->replyGuards[0].offset] == layout->replyGuards[0].value);
    StoreOrPass(state, request, out, {}, layout->minimumLength, ours && request.payload.size() <= layout->size);
  });
}

// ASI monitor: program count, a wandering bitrate, input locks.
struct MonitorType {
  std::uint16_t typeCode;
  std::uint8_t locks;
};
constexpr MonitorType kMonitorTypes[] = {
    {0x2101, 0xFF}, {0x2103, 0x3F}, {0x2133, 0xDF}, {0x1401, 0xFF}, {0x4111, 0x03},
    {0x4122, 0x01}, {0x4107, 0x01}, {0x4109, 0x01}, {0x4106, 0x01},
};

Bytes MonitorStatus(const SimDeviceState& state, std::uint8_t locks, unsigned output) {
  WireRecord record(A::Layout());
  record.Set(A::kProgramCount, 12 - 4 * output);
  record.Set(A::kBitrate, WanderingKbps(state, output == 0 ? 38000 : 24000, output));
  record.Set(A::kLocked, locks);
  record.Set(A::kLockBitrate, 0x26);
  return record.Encode();
}

// The PIDs of the scrambler's stream; one of them comes and goes.
Bytes PresentPids() {
  std::vector<std::uint16_t> pids = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100,
                                     0x0101, 0x0102, 0x0200, 0x0201, 0x0202, 0x1FFF};
  if (std::int64_t(SimSecondsRunning()) % 2) pids.push_back(0x0300);
  return P::BitmapOf(pids);
}

// Multi-input multiplexers: per type its inputs and what the 0x24 reply's
// header byte 2 says; every input but an unlocked one and an empty one
// carries a few programs of two streams, the first of them scrambled.
struct MultiInputType {
  std::uint16_t typeCode;
  int inputs;
  std::uint8_t caSegment;  // header byte 2 of the 0x24 reply
  int modules;             // 0: the reply carries no module count
};
[[maybe_unused]] constexpr MultiInputType kMultiInputTypes[] = {
    {0x4154, 64, 1, 0}, {0x3105, 64, 1, 0}, {0x4127, 64, 1, 0},  // 64 inputs in groups of eight
    {0x4164, 8, 1, 0},  {0x4147, 8, 1, 0},  {0x3104, 8, 1, 0},
    {0x4125, 12, 12, 0}, {0x4187, 17, 17, 0}, {0x4126, 12, 12, 0},
    {0x2143, 16, 16, 0}, {0x2125, 16, 16, 0},
    {0x4117, 5, 1, 1},  // DTMB SAS-MUX modulator: one module
};
constexpr int kUnlockedInput = 3;
constexpr int kEmptyInput = 6;
constexpr std::uint8_t kAnalyse = 0x20;
constexpr std::uint8_t kSelect = 0x22;

int ProgramsOf(const MultiInputType& type, int input) {
  if (input >= type.inputs || input == kUnlockedInput || input == kEmptyInput) return 0;
  return 2 + input % 3;
}

Bytes DefaultProgram(int input, int program) {
  namespace R = SasMuxProgramRecord;
  WireRecord r(R::Layout());
  const std::uint32_t sid = std::uint32_t(100 * (input + 1) + program + 1);
  const std::string name = "Input " + std::to_string(input + 1) + " Prog " + std::to_string(program + 1);
  r.SetText("inputName", name);
  r.SetText("inputServiceId", std::to_string(sid));
  r.SetText("outputServiceId", std::to_string(sid));
  const std::uint32_t pmt = 0x100 + 0x10 * std::uint32_t(program);
  for (const char* f : {"inputPmtPid", "outputPmtPid"}) r.Set(*R::Layout().FindField(f), pmt);
  for (const char* f : {"inputPcrPid", "outputPcrPid"}) r.Set(*R::Layout().FindField(f), pmt + 1);
  r.Set(*R::Layout().FindField("streamCount"), 2);
  const std::uint32_t types[] = {0x1B, 0x04};
  for (std::size_t s = 0; s < 2; ++s) {
    r.SetElement(R::kStreams, s, R::kStreams.fields[0], types[s]);
    r.SetElement(R::kStreams, s, R::kStreams.fields[1], pmt + 1 + s);
    r.SetElement(R::kStreams, s, R::kStreams.fields[2], pmt + 1 + s);
  }
  if (program == 0) {
    r.Set(R::kOutputs, 0x10);  // scrambled, on no output yet
    r.Set(*R::Layout().FindField("ecmPid1"), 0x1F0 + std::uint32_t(input));
  }
  return r.Encode();
}

Bytes StoredProgram(const SimDeviceState& state, int input, int program) {
  const std::uint8_t key[] = {std::uint8_t(input), std::uint8_t(program)};
  return state.settings.Stored(SasMuxProgramRecord::kWriteCommand, key).value_or(DefaultProgram(input, program));
}

void StoreProgram(SimDeviceState& state, int input, int program, std::span<const std::uint8_t> record) {
  const std::uint8_t key[] = {std::uint8_t(input), std::uint8_t(program)};
  state.settings.Write(SasMuxProgramRecord::kWriteCommand, key, record);
}

Bytes CaReply(const SimDeviceState& state, const MultiInputType& type) {
  Bytes reply(SasCaBlock::kReplyOffset, 0);
  auto block = state.settings.Stored(SasCaBlock::kWriteCommand);
  if (!block || block->size() != SasCaBlock::kSize) {
    WireRecord b(SasCaBlock::Layout());
    b.SetElement(SasCaBlock::kCasArray, 0, SasCasEntry::kEnabled, 1);
    b.SetElement(SasCaBlock::kCasArray, 0, SasCasEntry::kSuperCasId, 0x4AE10001);
    b.Set(SasCaBlock::kEncryptPeriod, 10);
    block = b.Encode();
  }
  reply.insert(reply.end(), block->begin(), block->end());
  if (type.modules) reply.push_back(std::uint8_t(type.modules));
  return reply;
}

// Not in the standard table yet: other families answer some of these codes on the same types.
[[maybe_unused]] void RegisterMultiInput(SimBehaviourTable& table, const MultiInputType& type) {
  const std::uint16_t code = type.typeCode;
  // Requests of another form (another family's page on the same type) go to the settings store.
  table.Register(code, kAnalyse, [type](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.size() != 3) return AnswerFromSettingsStore(state, request, out);
    const int input = request.payload[0];
    std::uint8_t inputState = 1;
    if (input == kUnlockedInput) inputState = 0xFF;
    else if (ProgramsOf(type, input) == 0) inputState = 0;
    out.Reply(kAnalyse, 1, 1, {std::uint8_t(input), 0, 0, inputState});
  });
  table.RegisterRead(code, SasMuxProgramRecord::InputProgramLayout(),
                     [type](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
                       const int input = request.payload[0];
                       const int program = request.payload[1];
                       const int count = ProgramsOf(type, input);
                       Bytes reply = {std::uint8_t(input), std::uint8_t(program), std::uint8_t(count)};
                       const Bytes record = program < count ? StoredProgram(state, input, program)
                                                            : Bytes(SasMuxProgramRecord::kSize, 0);
                       reply.insert(reply.end(), record.begin(), record.end());
                       out.Reply(MuxipProgramReply::kReadCommand, 1, 1, std::move(reply));
                     });
  table.Register(code, kSelect, [type](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const auto& p = request.payload;
    if (p.size() != 3 && p.size() != 4) return AnswerFromSettingsStore(state, request, out);
    if (p[1] >= ProgramsOf(type, p[0])) return;
    Bytes record = StoredProgram(state, p[0], p[1]);
    record[0] = std::uint8_t(p[2] & 0x0F ? record[0] | (p[2] & 0x0F) : record[0] & ~0x0F);
    StoreProgram(state, p[0], p[1], record);
    out.Reply(kSelect, 1, 1, {p[0], p[1], std::uint8_t(record[0] & 0x0F)});
  });
  table.Register(code, SasMuxProgramRecord::kWriteCommand, [type](SimDeviceState& state, const SimRequest& request,
                                                                  SimReplies& out) {
    const auto& p = request.payload;
    if (p.size() != 3 + SasMuxProgramRecord::kSize) return AnswerFromSettingsStore(state, request, out);
    if (p[1] >= ProgramsOf(type, p[0])) return;
    StoreProgram(state, p[0], p[1], p.subspan(3, SasMuxProgramRecord::kSize));
    out.Reply(SasMuxProgramRecord::kWriteCommand, 1, 1, {p[0], p[1]});
  });
  table.RegisterRead(code, MuxipCaReply::kReadCommand, {0}, [type](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    out.Reply(MuxipCaReply::kReadCommand, type.caSegment, type.caSegment, CaReply(state, type));
  });
  table.RegisterRead(code, MultiQamStatus::Layout(), [type](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    WireRecord status(MultiQamStatus::Layout());
    std::uint32_t locks = 0;
    for (int i = 0; i < 8 && i < type.inputs; ++i)
      if (ProgramsOf(type, i) > 0) locks |= 1u << i;
    status.Set(MultiQamStatus::kLocked, locks);
    for (std::size_t k = 0; k < MultiQamStatus::kOutputCount; ++k)
      status.SetElement(MultiQamStatus::kOutputs, k, MultiQamStatus::kBitrate,
                        WanderingKbps(state, 30000 + 3000 * std::uint32_t(k), unsigned(k) + 7));
    out.Reply(MultiQamStatus::kReadCommand, 1, 1, status.Encode());
  });
}

}  // namespace

void RegisterSimMuxMonitorBehaviours(SimBehaviourTable& table) {
  for (const OutputSettingsType& type : kOutputSettingsTypes) RegisterOutputSettings(table, type);

  for (const MonitorType& type : kMonitorTypes)
    table.RegisterRead(type.typeCode, A::Layout(), [locks = type.locks](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(A::kReadCommand, 1, 1, MonitorStatus(state, locks, 0));
    });
  for (std::uint8_t output : {std::uint8_t(1), std::uint8_t(2)})
    table.RegisterRead(0x2102, A::kReadCommand, {output}, [output](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(A::kReadCommand, 1, 1, MonitorStatus(state, 0xFF, output - 1u));
    });

  table.RegisterRead(0x3101, P::kReadCommand, Bytes(P::kRequestSize, 0), [](SimDeviceState&, const SimRequest&, SimReplies& out) {
    out.Reply(P::kReadCommand, 1, 1, PresentPids());
  });

}
