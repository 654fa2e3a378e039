// The multi-input multiplexers: inputs per type (an unlocked one and an
// empty one among them), a few programs of two streams on every other input,
// their analysis, selection into outputs A-D, edits and the CA block. The
// SAS scrambler tab of the same devices reads and writes the same programs
// in its own form: per output channel, each record with the input and
// program it came from. One program store serves both tabs, kept in the
// settings store by input and program, so writes change reads, save and
// reload keep them and a factory reset clears them.
#include <algorithm>
#include <string>

#include "pages/modulator/MultiQamStatus.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxipExchange.h"
#include "pages/mux/MuxipProgramReply.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimSasCaBlock.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace R = SasMuxProgramRecord;
namespace X = MuxipExchange;
namespace Scr = SasMuxScramblerProgram;
using Bytes = std::vector<std::uint8_t>;

struct MultiInputType {
  std::uint16_t typeCode;
  int inputs;
  std::uint8_t caSegment;  // header byte 2 of the 0x24 reply
  int modules;             // 0: the reply carries no module count
  bool ownStatus;          // no other tab of the type answers 0x40
};
constexpr MultiInputType kTypes[] = {
    {0x4154, 64, 1, 0, false}, {0x3105, 64, 1, 0, true}, {0x4127, 64, 1, 0, false},  // groups of eight
    {0x4164, 8, 1, 0, false},  {0x4147, 8, 1, 0, false}, {0x3104, 8, 1, 0, false},
    {0x4125, 12, 12, 0, false}, {0x4187, 17, 17, 0, false}, {0x4126, 12, 12, 0, false},
    {0x2143, 16, 16, 0, false}, {0x2125, 16, 16, 0, false},
    {0x4117, 5, 1, 1, false},  // DTMB SAS-MUX modulator: one module unless configured
};
constexpr int kUnlockedInput = 3;
constexpr int kEmptyInput = 6;
constexpr std::size_t kOutputChannels = 4;

int ProgramsOf(const MultiInputType& type, int input) {
  if (input < 0 || input >= type.inputs || input == kUnlockedInput || input == kEmptyInput) return 0;
  return 2 + input % 3;
}

// Input 1's two programs go out on A (the first scrambled), input 2's first
// on B and input 3's first on C; the rest waits to be selected.
Bytes DefaultProgram(unsigned input, unsigned program) {
  std::uint32_t outputs = 0;
  if (input == 0) outputs = program == 0 ? 0x11 : 0x01;
  if (program == 0 && (input == 1 || input == 2)) outputs = 1u << input;
  const bool scrambled = input == 0 && program == 0;
  return SimProgramRecord(R::Layout(), {.name = "Input " + std::to_string(input + 1) + " Prog " + std::to_string(program + 1),
                                        .outputName = false,
                                        .serviceId = 100 * (input + 1) + program + 1,
                                        .pmtPid = 0x100 + 0x10 * program,
                                        .head = outputs,
                                        .scrambled = scrambled,
                                        .ecmPid = scrambled ? 0x1F0 + input : 0});
}

Bytes StoredProgram(const SimDeviceState& state, int input, int program) {
  return SimIndexedRecord(state, R::kWriteCommand, unsigned(input), unsigned(program), DefaultProgram);
}

void StoreProgram(SimDeviceState& state, int input, int program, std::span<const std::uint8_t> record) {
  StoreSimIndexedRecord(state, R::kWriteCommand, unsigned(input), unsigned(program), record);
}

int Modules(const SimDeviceState& state, const MultiInputType& type) {
  const int configured = state.config.channelCount;
  return configured >= 1 && configured <= 4 ? configured : type.modules;
}

void Analyse(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() != X::kAnalyseRequestSize) return AnswerFromSettingsStore(state, request, out);
  const int input = request.payload[0];
  std::uint8_t inputState = std::uint8_t(ProgramsOf(type, input));
  if (input == kUnlockedInput) inputState = X::kUnlocked;
  out.Reply(X::kAnalyseCommand, 1, 1, {std::uint8_t(input), 0, 0, inputState});
}

// The multiplex tab's read: one program of one input.
void ReadInputProgram(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const int input = request.payload[0], program = request.payload[1];
  const int count = ProgramsOf(type, input);
  Bytes reply = {std::uint8_t(input), std::uint8_t(program), std::uint8_t(count)};
  const Bytes record = program < count ? StoredProgram(state, input, program) : Bytes(R::kSize, 0);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(MuxipProgramReply::kReadCommand, 1, 1, std::move(reply));
}

struct Source {
  int input, program;
};
// The programs carried on output `channel`, in input order.
std::vector<Source> CarriedOn(const MultiInputType& type, const SimDeviceState& state, std::size_t channel) {
  std::vector<Source> carried;
  for (int input = 0; channel < kOutputChannels && input < type.inputs; ++input)
    for (int p = 0; p < ProgramsOf(type, input); ++p)
      if (StoredProgram(state, input, p)[0] & (1u << channel)) carried.push_back({input, p});
  return carried;
}

// The scrambler tab's read: program `index` of output channel `channel`,
// with the input and program it came from as the two source bytes.
void ReadChannelProgram(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t channel = request.payload[0], index = request.payload[1];
  const auto carried = CarriedOn(type, state, channel);
  Bytes reply = {std::uint8_t(channel), std::uint8_t(index), std::uint8_t(carried.size()), 0, 0};
  Bytes record(R::kSize, 0);
  if (index < carried.size()) {
    reply[3] = std::uint8_t(carried[index].input);
    reply[4] = std::uint8_t(carried[index].program);
    record = StoredProgram(state, carried[index].input, carried[index].program);
  }
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(Scr::kReadCommand, 1, 1, std::move(reply));
}

void ReadProgram(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() == 3 && p[2] == 0) return ReadInputProgram(type, state, request, out);
  if (p.size() == 3 && p[2] == 1) return ReadChannelProgram(type, state, request, out);
  AnswerFromSettingsStore(state, request, out);
}

// Select [input, program, mask, remap] sets output bits, remove [input,
// program, 0] clears them; the scrambled bit stays.
void Select(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() != X::kRemoveRequestSize && p.size() != X::kSelectRequestSize)
    return AnswerFromSettingsStore(state, request, out);
  if (p[1] >= ProgramsOf(type, p[0])) return;
  Bytes record = StoredProgram(state, p[0], p[1]);
  const std::uint8_t mask = p[2] & X::kOutputBits;
  record[0] = std::uint8_t(mask ? record[0] | mask : record[0] & ~X::kOutputBits);
  StoreProgram(state, p[0], p[1], record);
  out.Reply(X::kSelectCommand, 1, 1, {p[0], p[1], std::uint8_t(record[0] & X::kOutputBits)});
}

// The multiplex tab writes [input, program, 0, record]; the scrambler tab
// [source input, source program, 1 (more) or 2 (last), record].
void Write(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() != 3 + R::kSize || p[2] > Scr::kLast) return AnswerFromSettingsStore(state, request, out);
  const bool ours = p[1] < ProgramsOf(type, p[0]);
  if (ours) StoreProgram(state, p[0], p[1], p.subspan(3, R::kSize));
  if (p[2] != 0) return out.Reply(Scr::kWriteCommand, 1, 1, {p[0], p[1], p[2]});
  if (ours) out.Reply(R::kWriteCommand, 1, 1, {p[0], p[1]});
}

// Both tabs read the CA block with [0]; the multiplex tab also takes the
// inputs to read from the header and, on the SAS-MUX modulator, the modules.
void ReadCa(const MultiInputType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() != 1 || request.payload[0] != 0) return AnswerFromSettingsStore(state, request, out);
  Bytes reply(SasCaBlock::kReplyOffset, 0);
  const Bytes block = SimSasCaBlock(state, SasCaBlock::Layout());
  reply.insert(reply.end(), block.begin(), block.end());
  if (type.modules) reply.push_back(std::uint8_t(Modules(state, type)));
  out.Reply(MuxipCaReply::kReadCommand, type.caSegment, type.caSegment, std::move(reply));
}

std::uint32_t WanderingKbps(const SimDeviceState& state, std::uint32_t centre, unsigned salt) {
  const std::uint32_t t = std::uint32_t(SimSecondsRunning());
  std::uint32_t h = t * 2654435761u ^ state.config.address ^ (salt * 40503u);
  h ^= h >> 15;
  return centre + h % 3000;
}

void Status(const MultiInputType& type, SimDeviceState& state, const SimRequest&, SimReplies& out) {
  WireRecord status(MultiQamStatus::Layout());
  std::uint32_t locks = 0;
  for (int i = 0; i < 8 && i < type.inputs; ++i)
    if (ProgramsOf(type, i) > 0) locks |= 1u << i;
  status.Set(MultiQamStatus::kLocked, locks);
  for (std::size_t k = 0; k < MultiQamStatus::kOutputCount; ++k)
    status.SetElement(MultiQamStatus::kOutputs, k, MultiQamStatus::kBitrate,
                      WanderingKbps(state, 30000 + 3000 * std::uint32_t(k), unsigned(k)));
  out.Reply(MultiQamStatus::kReadCommand, 1, 1, status.Encode());
}

// Registered by type and code: a test device that answers these codes in
// its own way registers over them.
void RegisterMultiInput(SimBehaviourTable& table, const MultiInputType& type) {
  using Handler = void (*)(const MultiInputType&, SimDeviceState&, const SimRequest&, SimReplies&);
  const std::pair<std::uint8_t, Handler> handlers[] = {
      {X::kAnalyseCommand, Analyse}, {MuxipProgramReply::kReadCommand, ReadProgram}, {X::kSelectCommand, Select},
      {R::kWriteCommand, Write},     {MuxipCaReply::kReadCommand, ReadCa},
  };
  // Not a structured binding: clang before 16 cannot capture one.
  for (const auto& entry : handlers)
    table.Register(type.typeCode, entry.first,
                   [type, handler = entry.second](SimDeviceState& s, const SimRequest& r, SimReplies& out) {
                     handler(type, s, r, out);
                   });
  if (type.ownStatus)
    table.Register(type.typeCode, MultiQamStatus::kReadCommand,
                   [type](SimDeviceState& s, const SimRequest& r, SimReplies& out) { Status(type, s, r, out); });
}

}  // namespace

void RegisterSimMultiInputBehaviours(SimBehaviourTable& table) {
  for (const MultiInputType& type : kTypes) RegisterMultiInput(table, type);
}
