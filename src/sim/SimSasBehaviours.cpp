#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

// The scrambler tab of the SAS devices: CA block, connection status, parse,
// programs per variant and the encoders' AC indexes (the AC halves are the
// scrambler family's). Programs are kept in the settings store under the
// write code, keyed by channel and index.
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kParse = 0x20;
constexpr std::uint8_t kReadProgram = 0x21;
constexpr std::uint8_t kWriteProgram = 0x23;
constexpr std::uint8_t kStatus = 0x26;
// Where the multiplex write keeps how many records of a run it has taken.
constexpr std::uint8_t kRunKey[] = {0xFF};

enum class Form { kPerInput, kMultiplex, kEncoder, kQam16 };
struct SasType {
  std::uint16_t typeCode;
  Form form;
  std::uint8_t encoderPrograms;
};
constexpr SasType kTypes[] = {
    {0x4144, Form::kPerInput, 0},  {0x4154, Form::kMultiplex, 0}, {0x3105, Form::kMultiplex, 0},
    {0x4164, Form::kMultiplex, 0}, {0x3104, Form::kMultiplex, 0}, {0x4125, Form::kMultiplex, 0},
    {0x4117, Form::kMultiplex, 0}, {0x4208, Form::kEncoder, 8},   {0x4236, Form::kEncoder, 12},
    {0x4153, Form::kQam16, 0},
};
// 0x4208 answers the 16-channel program probe with 8: it works as an encoder.
constexpr std::uint8_t kEncoderReport = 8;

// Programs per channel A-D; channel C of the per-input modulator is unlocked.
constexpr std::array<std::size_t, 4> kInputPrograms = {2, 3, 0, 1};
constexpr std::uint8_t kInputLocks = 0x0B;
constexpr std::array<std::size_t, 4> kMuxPrograms = {2, 1, 1, 0};
constexpr std::size_t kQam16Programs = 3;
constexpr std::uint8_t kDefaultModules = 2;

Bytes CaDefaults() {
  WireRecord b(SasCaBlock::Layout());
  const WireRecordArray& cas = SasCaBlock::kCasArray;
  b.SetElement(cas, 0, SasCasEntry::kEnabled, 1);
  b.SetElement(cas, 0, SasCasEntry::kSuperCasId, 0x4AE10001);
  b.SetElement(cas, 0, SasCasEntry::kEcmChannelId, 1);
  b.SetElement(cas, 0, SasCasEntry::kEcmgAddress, 0xC0A80164);  // 192.168.1.100
  b.SetElement(cas, 0, SasCasEntry::kEcmgPort, 3337);
  b.SetElement(cas, 0, SasCasEntry::kEmmPid, 0x1F0);
  b.SetElement(cas, 0, SasCasEntry::kEmmgTcpPort, 6000);
  b.SetElement(cas, 0, SasCasEntry::kEmmgUdpPort, 6001);
  b.Set(SasCaBlock::kEncryptPeriod, 10);
  return b.Encode();
}

// A program of two streams (video, audio); `head` is the record's first field.
Bytes MakeProgram(const WireLayout& layout, const std::string& name, std::uint32_t sid, std::uint32_t head,
                  bool scrambled) {
  WireRecord r(layout);
  r.Set(layout.fields[0], head);
  r.SetText("inputName", name);
  r.SetText("outputName", name);
  for (const char* f : {"inputServiceId", "outputServiceId"}) r.Set(*layout.FindField(f), sid);
  const std::uint32_t pmt = 0x100 + 0x10 * (sid % 32);
  for (const char* f : {"inputPmtPid", "outputPmtPid"}) r.Set(*layout.FindField(f), pmt);
  for (const char* f : {"inputPcrPid", "outputPcrPid"}) r.Set(*layout.FindField(f), pmt + 1);
  r.Set(*layout.FindField("streamCount"), 2);
  const WireRecordArray& streams = *layout.FindArray("streams");
  const std::uint32_t types[] = {0x1B, 0x04};
  for (std::size_t s = 0; s < 2; ++s) {
    r.SetElement(streams, s, streams.fields[0], types[s]);
    r.SetElement(streams, s, streams.fields[1], pmt + 1 + s);
    r.SetElement(streams, s, streams.fields[2], pmt + 1 + s);
  }
  if (scrambled) {
    r.Set(*layout.FindField("streamScramble0"), 0x5);  // both streams scrambled
    r.Set(*layout.FindField("ecmPid1"), 0x1E0 + sid % 16);
  }
  return r.Encode();
}

std::string Name(std::size_t channel, std::size_t index) {
  return std::string("SAS ") + char('A' + channel) + std::to_string(index + 1);
}

Bytes StoredProgram(const SimDeviceState& state, Form form, std::size_t channel, std::size_t index) {
  const std::uint8_t key[] = {std::uint8_t(channel), std::uint8_t(index)};
  if (auto stored = state.settings.Stored(kWriteProgram, key)) return *stored;
  const std::uint32_t sid = std::uint32_t(100 * (channel + 1) + index + 1);
  const bool first = index == 0;
  switch (form) {
    case Form::kPerInput:
      return MakeProgram(SasInputProgramRecord::Layout(), Name(channel, index), sid, first ? 1 : 0, first);
    case Form::kMultiplex:
      // Channel A's second program goes out on A and C as well.
      return MakeProgram(SasMuxScramblerProgram::Layout(), Name(channel, index), sid,
                         channel == 0 && index == 1 ? 0x05u : (1u << channel) | (first && channel == 0 ? 0x10u : 0u),
                         first && channel == 0);
    default: {
      // 16-channel: program 0 on QAM 1 and 2 (scrambled), 1 on QAM 3, 2 on QAM 5.
      const std::uint32_t channels[] = {0x10003, 0x4, 0x10};
      return MakeProgram(SasQam16ScramblerProgram::Layout(), "QAM prog " + std::to_string(index + 1),
                         std::uint32_t(index + 1), channels[index % 3], index == 0);
    }
  }
}

void StoreProgram(SimDeviceState& state, std::size_t channel, std::size_t index, std::span<const std::uint8_t> record) {
  const std::uint8_t key[] = {std::uint8_t(channel), std::uint8_t(index)};
  state.settings.Write(kWriteProgram, key, record);
}

std::size_t ProgramsIn(Form form, std::size_t channel) {
  if (channel >= 4) return 0;
  return form == Form::kPerInput ? kInputPrograms[channel] : kMuxPrograms[channel];
}

// ---- per-input and multiplex

void ReadChannelProgram(Form form, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t channel = request.payload[0], index = request.payload[1];
  const std::size_t count = ProgramsIn(form, channel);
  Bytes reply = {std::uint8_t(channel), std::uint8_t(index), std::uint8_t(count)};
  if (form == Form::kMultiplex) reply.insert(reply.end(), {std::uint8_t(0x40 + channel), std::uint8_t(index)});
  const std::size_t size = form == Form::kPerInput ? SasInputProgramRecord::kSize : SasMuxScramblerProgram::Layout().size;
  const Bytes record = index < count ? StoredProgram(state, form, channel, index) : Bytes(size, 0);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(kReadProgram, 1, 1, std::move(reply));
}

void WriteInputProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() < 2) return;
  const bool ok = p.size() == 2 + SasInputProgramRecord::kSize && p[1] < ProgramsIn(Form::kPerInput, p[0]);
  if (ok) StoreProgram(state, p[0], p[1], p.subspan(2));
  out.Reply(kWriteProgram, 1, 1, {p[0], p[1], std::uint8_t(ok ? 0 : 1)});
}

// Records come in channel order; the run's position says which program each is.
void WriteMuxProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  const std::size_t size = SasMuxScramblerProgram::Layout().size;
  if (p.size() != 3 + size) return AnswerFromSettingsStore(state, request, out);
  const Bytes run = state.settings.Stored(kWriteProgram, kRunKey).value_or(Bytes{0});
  std::size_t n = run.empty() ? 0 : run[0];
  for (std::size_t c = 0; c < 4; ++c) {
    if (n < ProgramsIn(Form::kMultiplex, c)) {
      StoreProgram(state, c, n, p.subspan(3));
      break;
    }
    n -= ProgramsIn(Form::kMultiplex, c);
  }
  const bool last = p[2] == SasMuxScramblerProgram::kLast;
  state.settings.Write(kWriteProgram, kRunKey, Bytes{std::uint8_t(last ? 0 : (run.empty() ? 0 : run[0]) + 1)});
  out.Reply(kWriteProgram, 1, 1, {p[0], p[1], p[2]});
}

void Parse(SimDeviceState&, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const std::uint8_t channel = request.payload[0];
  out.Reply(kParse, 1, 1, {channel, 0, 0, std::uint8_t(ProgramsIn(Form::kPerInput, channel)), kInputLocks});
}

// ---- 16-channel

std::uint8_t Modules(const SimDeviceState& state) {
  const std::uint8_t m = state.config.channelCount;
  return m >= 1 && m <= SasCaSettings::kMaxModules ? m : kDefaultModules;
}

void ReadQam16Program(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  namespace Q = SasQam16ScramblerProgram;
  Bytes reply(request.payload.begin(), request.payload.begin() + Q::kHeadSize);
  const std::size_t index = std::size_t(reply[Q::kReadIndexOffset]) << 8 | reply[Q::kReadIndexOffset + 1];
  reply.resize(Q::kReplyOffset);
  if (index >= kQam16Programs) {
    reply[Q::kEndOffset] = Q::kNoProgram;
  } else {
    reply[Q::kEndOffset] = 0;
    const Bytes record = StoredProgram(state, Form::kQam16, 0, index);
    reply.insert(reply.end(), record.begin(), record.end());
  }
  out.Reply(kReadProgram, 1, 1, std::move(reply));
}

void WriteQam16Program(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  namespace Q = SasQam16ScramblerProgram;
  const auto& p = request.payload;
  // Only the scrambler's form (byte 7 = 1); the modulator page's own writes go elsewhere.
  if (p.size() < Q::kHeadSize || p[Q::kFormOffset] != Q::kScramblerForm) return AnswerFromSettingsStore(state, request, out);
  if (p.size() == Q::kHeadSize + Q::Layout().size && p[10] < kQam16Programs) StoreProgram(state, 0, p[10], p.subspan(Q::kHeadSize));
  out.Reply(kWriteProgram, 1, 1, Bytes(p.begin(), p.begin() + Q::kHeadSize));
}

// ---- encoders

Bytes EncoderTable(const SimDeviceState& state) {
  if (auto stored = state.settings.Stored(SasEncoderAcIndexTable::kWriteCommand)) return *stored;
  Bytes table(SasEncoderAcIndexTable::kSize, 0);
  table[4 * 1] = 1;  // program 2 under CAS 1: the second entry
  return table;
}

void RegisterEncoder(SimBehaviourTable& table, const SasType& type) {
  namespace T = SasEncoderAcIndexTable;
  const std::uint8_t programs = type.encoderPrograms;
  table.RegisterRead(type.typeCode, T::kReadCommand, Bytes(T::kHead, 0),
                     [programs](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       Bytes reply(T::kHead, 0);
                       reply[0] = programs;
                       const Bytes t = EncoderTable(state);
                       reply.insert(reply.end(), t.begin(), t.end());
                       out.Reply(T::kReadCommand, 1, 1, std::move(reply));
                     });
  table.Register(type.typeCode, T::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.size() != T::kHead + T::kSize) return;
    state.settings.Write(T::kWriteCommand, request.payload.subspan(T::kHead));
    out.Reply(T::kWriteCommand, 1, 1, {});
  });
  if (type.typeCode == 0x4208)
    table.RegisterRead(type.typeCode, SasQam16ScramblerProgram::Layout(),
                       [](SimDeviceState&, const SimRequest& request, SimReplies& out) {
                         Bytes reply(request.payload.begin(), request.payload.end());
                         reply[0] = kEncoderReport;
                         out.Reply(kReadProgram, 1, 1, std::move(reply));
                       });
}

// ---- CA block and status

const WireLayout& CaLayout(Form form) {
  switch (form) {
    case Form::kEncoder: return SasCaSettings::EncoderLayout();
    case Form::kQam16: return SasCaSettings::Qam16Layout();
    default: return SasCaBlock::Layout();
  }
}

// Registered by type and code, not as a record read: a test device that
// answers these codes in its own way registers over them.
void RegisterCa(SimBehaviourTable& table, const SasType& type) {
  const SimRecord ca = SimRecordOf(CaLayout(type.form), CaDefaults());
  const bool qam16 = type.form == Form::kQam16;
  table.Register(type.typeCode, ca.readCode, [ca, qam16](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (!std::equal(request.payload.begin(), request.payload.end(), ca.request.begin(), ca.request.end()))
      return AnswerFromSettingsStore(state, request, out);
    Bytes reply = SimRecordReply(state, ca);
    // The 16-channel reply carries the module count in byte 1.
    if (qam16) reply[SasCaSettings::kModuleCountOffset] = Modules(state);
    out.Reply(ca.readCode, 1, 1, std::move(reply));
  });
  table.Register(type.typeCode, ca.writeCode, [ca](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const auto& p = request.payload;
    const bool ok = p.size() == ca.writePrefix.size() + SasCaBlock::kSize &&
                    std::equal(ca.writePrefix.begin(), ca.writePrefix.end(), p.begin());
    if (ok) state.settings.Write(ca.writeCode, ca.request, p.subspan(ca.writePrefix.size()));
    out.Reply(ca.writeCode, 1, 1, {std::uint8_t(ok ? 0 : 1)});
  });
  // On the IP-input types the multi-IP page's source locks answer 0x26 for both pages.
  if (type.typeCode == 0x4154 || type.typeCode == 0x4153 || type.typeCode == 0x3105) return;
  // ECMG n and EMMG n show connected while CAS n is enabled.
  table.Register(type.typeCode, kStatus, [ca](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    const Bytes block = SimRecordPayload(state, ca);
    std::uint8_t bits = 0;
    for (std::size_t c = 0; c < SasCaBlock::kCasCount; ++c)
      if (block.size() >= SasCaBlock::kSize && block[c * SasCasEntry::kSize] == 1) bits |= std::uint8_t(0x11u << c);
    out.Reply(kStatus, 1, 1, {bits});
  });
}

}  // namespace

void RegisterSimSasBehaviours(SimBehaviourTable& table) {
  for (const SasType& type : kTypes) {
    RegisterCa(table, type);
    const Form form = type.form;
    switch (form) {
      case Form::kPerInput:
        table.Register(type.typeCode, kParse, Parse);
        table.RegisterRead(type.typeCode, SasInputProgramRecord::Layout(),
                           [](SimDeviceState& s, const SimRequest& r, SimReplies& out) {
                             ReadChannelProgram(Form::kPerInput, s, r, out);
                           });
        table.Register(type.typeCode, kWriteProgram, WriteInputProgram);
        break;
      case Form::kMultiplex:
        table.RegisterRead(type.typeCode, SasMuxScramblerProgram::Layout(),
                           [](SimDeviceState& s, const SimRequest& r, SimReplies& out) {
                             ReadChannelProgram(Form::kMultiplex, s, r, out);
                           });
        table.Register(type.typeCode, kWriteProgram, WriteMuxProgram);
        break;
      case Form::kQam16:
        table.RegisterRead(type.typeCode, SasQam16ScramblerProgram::Layout(), ReadQam16Program);
        table.Register(type.typeCode, kWriteProgram, WriteQam16Program);
        break;
      case Form::kEncoder:
        RegisterEncoder(table, type);
        break;
    }
  }
}
