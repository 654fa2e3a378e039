#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "sim/SimDeviceState.h"
#include "sim/SimSasCaBlock.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

// The scrambler tab of the SAS devices: CA block, connection status, parse,
// programs per variant and the encoders' AC indexes (the AC halves are the
// scrambler family's). Programs are kept in the settings store under the
// write code, keyed by channel and index. The multiplexing devices' programs
// are those their multiplex tab selects into outputs: the multi-input and
// 16-channel multiplex behaviours answer both tabs' program reads and writes
// on them.
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kParse = 0x20;
constexpr std::uint8_t kReadProgram = 0x21;
constexpr std::uint8_t kWriteProgram = 0x23;
constexpr std::uint8_t kStatus = 0x26;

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
constexpr std::uint8_t kDefaultModules = 2;

std::string Name(unsigned channel, unsigned index) {
  return std::string("SAS ") + char('A' + channel) + std::to_string(index + 1);
}

Bytes InputDefaults(unsigned channel, unsigned index) {
  const std::uint32_t sid = 100 * (channel + 1) + index + 1;
  const bool first = index == 0;
  return SimProgramRecord(SasInputProgramRecord::Layout(),
                          {.name = Name(channel, index), .serviceId = sid, .pmtPid = 0x100 + 0x10 * (sid % 32),
                           .head = first ? 1u : 0u, .scrambled = first, .ecmPid = first ? 0x1E0 + sid % 16 : 0});
}

Bytes StoredProgram(const SimDeviceState& state, std::size_t channel, std::size_t index) {
  return SimIndexedRecord(state, kWriteProgram, unsigned(channel), unsigned(index), InputDefaults);
}

void StoreProgram(SimDeviceState& state, std::size_t channel, std::size_t index, std::span<const std::uint8_t> record) {
  StoreSimIndexedRecord(state, kWriteProgram, unsigned(channel), unsigned(index), record);
}

std::size_t ProgramsIn(std::size_t channel) { return channel < 4 ? kInputPrograms[channel] : 0; }

// ---- per-input

void ReadChannelProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t channel = request.payload[0], index = request.payload[1];
  const std::size_t count = ProgramsIn(channel);
  Bytes reply = {std::uint8_t(channel), std::uint8_t(index), std::uint8_t(count)};
  const Bytes record =
      index < count ? StoredProgram(state, channel, index) : Bytes(SasInputProgramRecord::kSize, 0);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(kReadProgram, 1, 1, std::move(reply));
}

void WriteInputProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() < 2) return;
  const bool ok = p.size() == 2 + SasInputProgramRecord::kSize && p[1] < ProgramsIn(p[0]);
  if (ok) StoreProgram(state, p[0], p[1], p.subspan(2));
  out.Reply(kWriteProgram, 1, 1, {p[0], p[1], std::uint8_t(ok ? 0 : 1)});
}

void Parse(SimDeviceState&, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const std::uint8_t channel = request.payload[0];
  out.Reply(kParse, 1, 1, {channel, 0, 0, std::uint8_t(ProgramsIn(channel)), kInputLocks});
}

// ---- 16-channel

std::uint8_t Modules(const SimDeviceState& state) {
  const std::uint8_t m = state.config.channelCount;
  return m >= 1 && m <= SasCaSettings::kMaxModules ? m : kDefaultModules;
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
  const SimRecord ca = SimSasCaRecord(CaLayout(type.form));
  const bool qam16 = type.form == Form::kQam16;
  // The multiplexing devices' multiplex tab reads the block with the same request: answered there.
  if (type.form != Form::kMultiplex)
    table.Register(type.typeCode, ca.readCode,
                   [ca, qam16](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
                     if (!std::equal(request.payload.begin(), request.payload.end(), ca.request.begin(),
                                     ca.request.end()))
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
        table.RegisterRead(type.typeCode, SasInputProgramRecord::Layout(), ReadChannelProgram);
        table.Register(type.typeCode, kWriteProgram, WriteInputProgram);
        break;
      case Form::kMultiplex:
        break;  // programs: the multi-input behaviour
      case Form::kQam16:
        break;  // programs: the 16-channel multiplex behaviour, over its inputs' programs
      case Form::kEncoder:
        RegisterEncoder(table, type);
        break;
    }
  }
}
