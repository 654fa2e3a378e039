// The 16-channel IP QAM modulator's multiplex tab: 64 IP inputs carrying a
// few programs each (one input without a stream and one unlocked in every
// eight), their analysis, the QAM channel assignment and program edits. The
// programs the device changed live in the settings store, so writes change
// reads, save and reload keep them and a factory reset clears them. The
// scrambler tab speaks 0x21 and 0x23 on this type too, marked with byte 7 = 1:
// those requests are left to its behaviour.
#include <string>

#include "pages/modulator/Qam16Multiplex.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace M = Qam16Multiplex;
namespace R = SasQam16ProgramRecord;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kType = 0x4153;
constexpr std::uint8_t kDefaultModules = 2;

// 0 no stream, 255 unlocked, else the number of programs found.
std::uint8_t StateOf(unsigned input) {
  if (input >= M::kMaxInputs || input % 8 == 5) return M::kNoStream;
  if (input % 8 == 7) return M::kUnlocked;
  return std::uint8_t(1 + input % 3);
}

unsigned ProgramsOf(unsigned input) {
  const std::uint8_t state = StateOf(input);
  return state == M::kNoStream || state == M::kUnlocked ? 0 : state;
}

// H.264 video and MPEG-2 audio; the first program of input 1 starts on
// QAM-01 and that of input 2 on QAM-06, so both output groups show one.
Bytes DefaultProgram(unsigned input, unsigned k) {
  WireRecord r(R::Layout());
  const unsigned sid = 100 * (input + 1) + k + 1;
  const unsigned pmt = 0x100 + 0x10 * k;
  r.SetText("inputName", "IP" + std::to_string(input + 1) + " Service " + std::to_string(k + 1));
  for (const auto& [field, value] : {std::pair{"inputServiceId", sid}, {"outputServiceId", sid}, {"inputPmtPid", pmt},
                                     {"outputPmtPid", pmt}, {"inputPcrPid", pmt + 1}, {"outputPcrPid", pmt + 1},
                                     {"streamCount", 2u}, {"ecmPid1", 0x1F0 + input}})
    r.Set(*R::Layout().FindField(field), value);
  const unsigned types[] = {0x1B, 0x04};
  for (std::size_t s = 0; s < 2; ++s) {
    r.SetElement(R::kStreams, s, R::kStreams.fields[0], types[s]);
    r.SetElement(R::kStreams, s, R::kStreams.fields[1], pmt + 1 + s);
    r.SetElement(R::kStreams, s, R::kStreams.fields[2], pmt + 1 + s);
  }
  if (k == 0 && input < 2) r.Set(R::kChannels, input == 0 ? 0x1u : 0x20u);
  return r.Encode();
}

Bytes StoredProgram(const SimDeviceState& state, unsigned input, unsigned k) {
  const std::uint8_t key[] = {std::uint8_t(input), std::uint8_t(k)};
  return state.settings.Stored(M::kEditCommand, key).value_or(DefaultProgram(input, k));
}

void StoreProgram(SimDeviceState& state, unsigned input, unsigned k, std::span<const std::uint8_t> record) {
  const std::uint8_t key[] = {std::uint8_t(input), std::uint8_t(k)};
  state.settings.Write(M::kEditCommand, key, record);
}

std::uint8_t Modules(const SimDeviceState& state) {
  const std::uint8_t configured = state.config.channelCount;
  return configured >= 1 && configured <= M::kMaxModules ? configured : kDefaultModules;
}

// The module count and the CA block the scrambler tab last wrote (CAS 1 on by default).
Bytes RefreshReply(const SimDeviceState& state) {
  WireRecord reply(M::CaReplyLayout());
  reply.Set(M::kModules, Modules(state));
  Bytes bytes = reply.Encode();
  auto block = state.settings.Stored(SasCaBlock::kWriteCommand);
  if (!block || block->size() != SasCaBlock::kSize) {
    WireRecord b(SasCaBlock::Layout());
    b.SetElement(SasCaBlock::kCasArray, 0, SasCasEntry::kEnabled, 1);
    block = b.Encode();
  }
  std::copy(block->begin(), block->end(), bytes.begin() + M::kCaOffset);
  return bytes;
}

// The request's head as the device echoes it: bytes 0-10 (8-9 the input, 10 the index).
Bytes Head(const SimRequest& request) { return Bytes(request.payload.begin(), request.payload.begin() + 11); }

struct Address {
  unsigned input = 0, k = 0;
};
// The input and program a request names, when that program exists.
std::optional<Address> ProgramOf(const SimRequest& request) {
  const Address a{*M::InputOf(request.payload), request.payload[M::kProgramOffset]};
  if (a.k >= ProgramsOf(a.input)) return std::nullopt;
  return a;
}

void Analyse(SimDeviceState&, const SimRequest& request, SimReplies& out) {
  Bytes reply = Head(request);
  reply.push_back(0);
  reply.push_back(StateOf(*M::InputOf(request.payload)));
  out.Reply(M::kAnalyseCommand, 1, 1, std::move(reply));
}

void ReadProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const unsigned input = *M::InputOf(request.payload);
  const unsigned k = request.payload[M::kProgramOffset];
  Bytes reply = Head(request);
  reply.push_back(std::uint8_t(ProgramsOf(input)));
  const Bytes record = k < ProgramsOf(input) ? StoredProgram(state, input, k) : Bytes(R::kSize, 0);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(M::kReadCommand, 1, 1, std::move(reply));
}

// Sets the program's output word; answers with the word and the record.
void Assign(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = ProgramOf(request);
  if (!a) return;
  const auto word = request.payload.subspan(M::kAssignWordOffset, 4);
  Bytes record = StoredProgram(state, a->input, a->k);
  std::copy(word.begin(), word.end(), record.begin() + R::kChannels.offset);
  StoreProgram(state, a->input, a->k, record);
  Bytes reply = Head(request);
  reply.insert(reply.end(), word.begin(), word.end());
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(M::kAssignCommand, 1, 1, std::move(reply));
}

void Edit(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = ProgramOf(request);
  if (!a) return;
  StoreProgram(state, a->input, a->k, request.payload.subspan(M::kRecordOffset, R::kSize));
  Bytes reply = Head(request);
  reply.push_back(0);
  out.Reply(M::kEditCommand, 1, 1, std::move(reply));
}

// This tab's form of a request of at least `size` bytes.
SimRequestMatch TabForm(std::size_t size) {
  return [size](std::span<const std::uint8_t> p) { return p.size() >= size && p[M::kFormByte] != M::kScramblerForm; };
}

}  // namespace

void RegisterSimQam16Behaviours(SimBehaviourTable& table) {
  table.RegisterRead(kType, M::kRefreshCommand, Bytes(M::kRefreshRequestSize, 0),
                     [](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       out.Reply(M::kRefreshCommand, 1, 1, RefreshReply(state));
                     });
  table.RegisterForm(kType, M::kAnalyseCommand, TabForm(11), Analyse);
  table.RegisterForm(kType, M::kReadCommand, TabForm(12), ReadProgram);
  table.RegisterForm(kType, M::kAssignCommand, TabForm(15), Assign);
  table.RegisterForm(kType, M::kEditCommand, TabForm(M::kRecordOffset + R::kSize), Edit);
}
