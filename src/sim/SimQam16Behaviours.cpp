// The 16-channel IP QAM modulator's multiplex tab: 64 IP inputs carrying a
// few programs each (one input without a stream and one unlocked in every
// eight), their analysis, the QAM channel assignment and program edits. The
// programs the device changed live in the settings store, so writes change
// reads, save and reload keep them and a factory reset clears them. The
// scrambler tab speaks 0x21 and 0x23 on this type too, marked with byte 7 = 1:
// it reads and writes the same programs, those carried on a QAM channel, as
// one list in input order.
#include <string>

#include "link/ReplyView.h"
#include "pages/modulator/Qam16Multiplex.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "sim/SimDeviceState.h"
#include "sim/SimSasCaBlock.h"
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
// QAM-01, scrambled (bit 16), and that of input 2 on QAM-06, so both output groups
// show one.
Bytes DefaultProgram(unsigned input, unsigned k) {
  return SimProgramRecord(R::Layout(), {.name = "IP" + std::to_string(input + 1) + " Service " + std::to_string(k + 1),
                                        .outputName = false,
                                        .serviceId = 100 * (input + 1) + k + 1,
                                        .pmtPid = 0x100 + 0x10 * k,
                                        .head = k == 0 && input < 2 ? (input == 0 ? 0x10001u : 0x20u) : 0u,
                                        .scrambled = input == 0 && k == 0,
                                        .ecmPid = 0x1F0 + input});
}

Bytes StoredProgram(const SimDeviceState& state, unsigned input, unsigned k) {
  return SimIndexedRecord(state, M::kEditCommand, input, k, DefaultProgram);
}

void StoreProgram(SimDeviceState& state, unsigned input, unsigned k, std::span<const std::uint8_t> record) {
  StoreSimIndexedRecord(state, M::kEditCommand, input, k, record);
}

std::uint8_t Modules(const SimDeviceState& state) {
  const std::uint8_t configured = state.config.channelCount;
  return configured >= 1 && configured <= M::kMaxModules ? configured : kDefaultModules;
}

// The module count and the CA block the scrambler tab keeps.
Bytes RefreshReply(const SimDeviceState& state) {
  WireRecord reply(M::CaReplyLayout());
  reply.Set(M::kModules, Modules(state));
  Bytes bytes = reply.Encode();
  const Bytes block = SimSasCaBlock(state, SasCaSettings::Qam16Layout());
  std::copy(block.begin(), block.end(), bytes.begin() + M::kCaOffset);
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

// ---- the scrambler tab's form

namespace Q = SasQam16ScramblerProgram;
constexpr std::uint32_t kChannelBits = 0xFFFF;

// The programs carried on a QAM channel, in input order.
std::vector<Address> Carried(const SimDeviceState& state) {
  std::vector<Address> carried;
  for (unsigned input = 0; input < M::kMaxInputs; ++input)
    for (unsigned k = 0; k < ProgramsOf(input); ++k) {
      const Bytes record = StoredProgram(state, input, k);
      if (LoadU32(record.data() + R::kChannels.offset, ByteOrder::kLittle) & kChannelBits) carried.push_back({input, k});
    }
  return carried;
}

// [head, index (BE) at 8-9, group] -> [head, 255 at 10 past the end, else 0 and the record].
void ReadScramblerProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  Bytes reply(request.payload.begin(), request.payload.begin() + Q::kReplyOffset);
  const std::size_t index = LoadU16(reply.data() + Q::kReadIndexOffset, ByteOrder::kBig);
  const auto carried = Carried(state);
  reply[Q::kEndOffset] = index < carried.size() ? 0 : Q::kNoProgram;
  if (index < carried.size()) {
    const Bytes record = StoredProgram(state, carried[index].input, carried[index].k);
    reply.insert(reply.end(), record.begin(), record.end());
  }
  out.Reply(Q::kReadCommand, 1, 1, std::move(reply));
}

// [head, index at 10, group at 11, record]: the index-th carried program.
void WriteScramblerProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  const auto carried = Carried(state);
  const std::size_t index = p[10];
  if (p.size() == Q::kHeadSize + R::kSize && index < carried.size())
    StoreProgram(state, carried[index].input, carried[index].k, p.subspan(Q::kHeadSize));
  out.Reply(Q::kWriteCommand, 1, 1, Bytes(p.begin(), p.begin() + Q::kHeadSize));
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
  // What is not this tab's form: registered by type and code, so a test
  // device that answers the scrambler tab in its own way registers over it.
  using Handler = void (*)(SimDeviceState&, const SimRequest&, SimReplies&);
  const std::pair<std::uint8_t, Handler> scramblerForm[] = {{Q::kReadCommand, ReadScramblerProgram},
                                                            {Q::kWriteCommand, WriteScramblerProgram}};
  // Not a structured binding: clang before 16 cannot capture one.
  for (const auto& form : scramblerForm)
    table.Register(kType, form.first, [handler = form.second](SimDeviceState& state, const SimRequest& request,
                                                              SimReplies& out) {
      const auto& p = request.payload;
      if (p.size() < Q::kHeadSize || p[Q::kFormOffset] != Q::kScramblerForm) return AnswerFromSettingsStore(state, request, out);
      handler(state, request, out);
    });
}
