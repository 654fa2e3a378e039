// mux verbs on the 16-channel IP QAM multiplex: inputs 1-64, programs
// assigned to QAM channels (QAM-01 up to four per module).
#include <cstdio>

#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/MuxCli.h"
#include "pages/modulator/Qam16Multiplex.h"
#include "pages/mux/MuxipExchange.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "wire/WireRecord.h"

namespace {

namespace M = Qam16Multiplex;
namespace R = SasQam16ProgramRecord;

// Sent with every analysis request.
constexpr bool kPidRemap = true;  // checked at start on the page
// The low 16 bits of a program's assignment word, one per QAM channel: bit c is QAM-(c+1). The
// upper bits carry other state.
constexpr std::uint32_t kChannelBits = 0xFFFF;

// modules is set only by Refresh. channels() is zero until then, so ChannelOf needs a Refresh
// first.
struct Device {
  CliDeviceLink& link;
  unsigned modules = 0;
  std::string who() const { return link.device()->deviceName; }
  unsigned channels() const { return modules * unsigned(M::kChannelsPerModule); }
};

// The refresh: the module count (and the CA block, kept by the page only).
void Refresh(Device& d) {
  // The refresh request is all zeros, of the size the multiplex expects.
  const std::vector<std::uint8_t> request(M::kRefreshRequestSize, 0);
  const MuxReply r = AskMux(d.link, M::kRefreshCommand, request);
  // The reply must be at least the CA block's size before the module byte is read from it.
  if (r.payload.size() < M::kCaReplySize) throw CliError("the device's refresh reply is short");
  d.modules = r.payload[M::kModules.offset];
  if (d.modules == 0 || d.modules > M::kMaxModules) throw CliError("Module Error");
}

struct Program {
  unsigned input, index;
  WireRecord record;
  std::uint32_t word() const { return record.Get(R::kChannels); }
};

// count starts at 1 so the first request goes out. Each reply then supplies the real count. A
// reply with count 3 yields indexes 0, 1 and 2, and count 0 yields an empty list. Each reply must
// echo the input and index that were asked for.
std::vector<Program> ReadInput(Device& d, unsigned input) {
  std::vector<Program> programs;
  for (std::size_t k = 0, count = 1; k < count; ++k) {
    const MuxReply r = AskMux(d.link, M::kReadCommand, M::ReadRequest(input, unsigned(k)));
    const auto parsed = M::ParseProgram(r.payload);
    if (!parsed) throw CliError("the device's program reply is short");
    if (parsed->input != input || parsed->index != k) throw CliError("the device answered for another program");
    count = parsed->count;
    if (k < count) programs.push_back({input, unsigned(k), parsed->record});
  }
  return programs;
}

std::string QamName(unsigned channel) {
  char text[16];
  // Channels are zero-based inside the code, so 0 prints "QAM-01".
  std::snprintf(text, sizeof text, "QAM-%02u", channel + 1);
  return text;
}

// --output QAM-n or n, within the device's channels.
unsigned ChannelOf(const MuxOptions& o, const Device& d) {
  std::string text = o.output;
  if (text.empty()) throw CliError("--output is needed (QAM-01 to " + QamName(d.channels() - 1) + ")");
  // "QAM-03" becomes "03", which parses to 3 and returns 2. A bare "QAM-" is not stripped, so
  // ParseCliInteger refuses it.
  if (text.size() > 4 && (text.rfind("QAM-", 0) == 0 || text.rfind("qam-", 0) == 0)) text = text.substr(4);
  return unsigned(ParseCliInteger(text, "QAM channel", 1, d.channels())) - 1;
}

Program ReadProgram(Device& d, const MuxOptions& o) {
  const unsigned input = unsigned(MuxChannelIndex(o, int(M::kMaxInputs)));
  const unsigned index = unsigned(MuxProgramIndex(o, int(M::kMaxPrograms)));
  // Reads the whole input, because the device reports the program count only through these
  // replies.
  auto programs = ReadInput(d, input);
  if (index >= programs.size())
    throw CliError("channel " + std::to_string(input + 1) + " has no program " + std::to_string(index + 1));
  return programs[index];
}

nlohmann::json ProgramJson(const Program& p, bool input) {
  auto j = SasProgramJson(p.record, int(p.input) + 1, int(p.index) + 1, input);
  nlohmann::json channels = nlohmann::json::array();
  // Checks all 16 low bits, whatever number of modules the device reports.
  for (unsigned c = 0; c < 16; ++c)
    if (p.word() & (1u << c)) channels.push_back(QamName(c));
  j["channels"] = channels;
  return j;
}

void ReadInputs(Device& d, const MuxOptions& o, bool analyse) {
  const unsigned input = unsigned(MuxChannelIndex(o, int(M::kMaxInputs)));
  // The input is analysed first, and the device's state is checked for a refusal before the
  // program list is read.
  if (analyse) {
    const auto reply = M::ParseAnalyse(AskMux(d.link, M::kAnalyseCommand, M::AnalyseRequest(input, kPidRemap)).payload);
    if (!reply) throw CliError("the device's analysis reply is short");
    if (reply->input != input) throw CliError("the device answered the analysis for another input");
    if (const std::string refusal = MuxipExchange::AnalyseRefusal(int(input), reply->state); !refusal.empty())
      throw CliError(refusal);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const Program& p : ReadInput(d, input)) list.push_back(ProgramJson(p, true));
  PrintMuxPrograms("Input channel " + std::to_string(input + 1), d.who(), list, o.json);
}

void Inputs(Device& d, const MuxOptions& o) { ReadInputs(d, o, false); }
void Analyse(Device& d, const MuxOptions& o) { ReadInputs(d, o, true); }

void Outputs(Device& d, const MuxOptions& o) {
  Refresh(d);
  // Refresh runs first so ChannelOf can check --output against the module count.
  const int only = o.output.empty() ? -1 : int(ChannelOf(o, d));  // -1: every channel
  unsigned first = 0, last = unsigned(M::kMaxInputs);
  // A nonzero --channel limits the read to that one input. Otherwise every input from 1 to
  // kMaxInputs is read.
  if (o.channel) last = (first = unsigned(MuxChannelIndex(o, int(M::kMaxInputs)))) + 1;
  std::vector<Program> programs;
  for (unsigned input = first; input < last; ++input)
    for (Program& p : ReadInput(d, input)) programs.push_back(std::move(p));
  // Listed under each channel that carries them, as the output tree does.
  nlohmann::json list = nlohmann::json::array();
  // The loop runs channel by channel. A program on two channels therefore appears twice, once
  // under each.
  for (unsigned c = 0; c < d.channels(); ++c)
    for (const Program& p : programs)
      if ((only < 0 || only == int(c)) && (p.word() & (1u << c))) {
        auto j = ProgramJson(p, false);
        j["output"] = QamName(c);
        list.push_back(std::move(j));
      }
  PrintMuxPrograms("Outputs", d.who(), list, o.json);
}

// Assigns `word` and checks the device took it.
Program Assign(Device& d, const Program& p, std::uint32_t word) {
  // The reply must name the same program and hold exactly the word sent. Otherwise the change is
  // reported as not taken.
  const MuxReply r = AskMux(d.link, M::kAssignCommand, M::AssignRequest(p.input, p.index, word));
  const auto reply = M::ParseAssign(r.payload);
  if (!reply || reply->input != p.input || reply->index != p.index) throw CliError("the device answered for another program");
  if (reply->outputWord != word) throw CliError("the device did not take the output channels");
  return {p.input, p.index, reply->record};
}

void Select(Device& d, const MuxOptions& o) {
  Refresh(d);
  const unsigned channel = ChannelOf(o, d);
  const Program p = ReadProgram(d, o);
  // A program already carried on a channel is refused. The message numbers that channel from 1.
  if (const auto on = M::CarriedOn(p.word(), d.modules)) {
    std::string name;
    p.record.GetText("inputName", name);
    throw CliError("[" + name + "] The program has already been selected! to QAM " + std::to_string(*on + 1));
  }
  // Only the chosen channel's bit is added. Every other bit is kept as read.
  const Program assigned = Assign(d, p, p.word() | (1u << channel));
  PrintMuxChange("Selected", "selected", d.who(), ProgramJson(assigned, false), o.json);
}

void Remove(Device& d, const MuxOptions& o) {
  const Program p = ReadProgram(d, o);
  // Only programs carried on at least one channel can be removed.
  if (!(p.word() & kChannelBits)) throw CliError("the program is not assigned to a QAM channel");
  // Bits 16-31 are not channels: they stay as read.
  const Program removed = Assign(d, p, p.word() & ~kChannelBits);
  PrintMuxChange("Removed", "removed", d.who(), ProgramJson(removed, false), o.json);
}

void Edit(Device& d, const MuxOptions& o) {
  Program p = ReadProgram(d, o);
  if (!(p.word() & kChannelBits))
    throw CliError("the program is not assigned to a QAM channel: only output programs are edited");
  EditSasProgram(p.record, o.fields);
  const MuxReply r = AskMux(d.link, M::kEditCommand, M::EditRequest(p.input, p.index, p.record));
  // The reply is accepted only in the multiplex form, for the same input, and long enough to hold
  // a program byte equal to the index sent.
  if (M::IsScramblerForm(r.payload) || M::InputOf(r.payload) != p.input || r.payload.size() <= M::kProgramOffset ||
      r.payload[M::kProgramOffset] != p.index)
    throw CliError("the device answered for another program");
  PrintMuxChange("Edited", "edited", d.who(), ProgramJson(p, false), o.json);
}

}  // namespace

void RunQam16MuxVerb(const std::string& verb, const MuxOptions& o, CliDeviceLink& link) {
  Device d{link};
  // Maps each verb name to its handler. RunMuxVerbOf picks the one matching verb.
  constexpr std::pair<std::string_view, MuxVerbAction<Device>> kVerbs[] = {
      {"inputs", Inputs}, {"analyse", Analyse}, {"outputs", Outputs},
      {"select", Select}, {"remove", Remove},   {"edit", Edit},
  };
  RunMuxVerbOf(verb, d, o, kVerbs);
}
