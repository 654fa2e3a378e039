// mux verbs on the multi-input multiplexers: inputs numbered from 1 (the
// page's "Channel %d"), outputs A-D, programs read one by one per input.
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/MuxCli.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxipExchange.h"
#include "pages/mux/MuxipProgramReply.h"
#include "pages/mux/MuxipVariant.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "wire/WireRecord.h"

namespace {

namespace R = SasMuxProgramRecord;
namespace X = MuxipExchange;

// The PID Remap box starts checked on the page.
constexpr bool kPidRemap = true;

// Bundles the link and variant for one verb. modules and caSegment stay 0 until ReadCa fills them,
// so outputs() and the input range Outputs walks depend on ReadCa having run first; Remove and
// Edit never call it.
struct Device {
  CliDeviceLink& link;
  const MuxipVariant& variant;
  int modules = 0;
  int caSegment = 0;

  std::uint16_t type() const { return link.device()->typeCode; }
  // Inputs a --channel may name.
  int inputs() const { return variant.grouped ? int(X::kMaxInputs) : variant.InputItems(type()); }
  int outputs() const { return variant.Outputs(modules); }
  std::string who() const { return link.device()->deviceName; }
};

// The CA block read that starts every refresh of the page: the SAS-MUX
// modulator's module count and the inputs the item-numbered variants hold.
void ReadCa(Device& d) {
  // The CA read request is a single zero byte.
  const std::uint8_t request[] = {0};
  const MuxReply r = AskMux(d.link, MuxipCaReply::kReadCommand, request);
  const auto block = WireRecord::Decode(MuxipCaReply::Layout(), std::span<const std::uint8_t>(r.payload));
  if (!block) throw CliError("the device's CA block reply is short");
  // The reply segment is kept for Outputs, which passes it to ReadAllInputs to decide how many
  // inputs to walk.
  d.caSegment = r.segment;
  // The module count is taken only for the SAS-MUX modulator and only when the decoded block
  // carries its tail; otherwise modules keeps its earlier value, 0 on a fresh Device.
  if (d.variant.parameter == MuxipVariant::kSasMuxModulator && block->hasTail())
    d.modules = int(block->Get(MuxipCaReply::kModules));
}

// Every program of one input, index 0 up to the count each reply gives.
std::vector<WireRecord> ReadInput(Device& d, int input) {
  std::vector<WireRecord> programs;
  // count starts at 1 so program 0 is always requested, and each reply's count replaces it.
  // Example: a first reply with count 3 leads to requests for k = 0, 1, 2; a first reply with
  // count 0 ends the loop with an empty vector.
  for (std::size_t k = 0, count = 1; k < count; ++k) {
    const auto request = MuxipProgramReply::Request(std::uint8_t(input), std::uint8_t(k));
    const MuxReply r = AskMux(d.link, MuxipProgramReply::kReadCommand, request);
    const auto parsed = MuxipProgramReply::Parse(r.payload);
    if (!parsed) throw CliError("the device's program reply is short");
    // A reply for another input or program index is rejected, so no record lands at the wrong
    // position.
    if (parsed->input != input || parsed->program != k) throw CliError("the device answered for another program");
    count = parsed->count;
    // Guards against a reply whose count has shrunk to k or below, so an out-of-range record is
    // not kept.
    if (k < count) programs.push_back(parsed->record);
  }
  return programs;
}

std::string Label(const Device& d, int input) {
  // The label form depends on whether this type's variant has 17 input items; the input is passed
  // as both of InputLabel's first two arguments.
  const bool seventeen = d.variant.InputItems(d.type()) == 17;
  return MuxipVariant::InputLabel(input, input, seventeen);
}

nlohmann::json InputsJson(const Device& d, int input, const std::vector<WireRecord>& programs) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t k = 0; k < programs.size(); ++k) {
    auto j = SasProgramJson(programs[k], input + 1, int(k) + 1, true);
    j["input"] = Label(d, input);
    list.push_back(std::move(j));
  }
  return list;
}

// 0 gives 'A' and 3 gives 'D'.
char Letter(int output) { return char('A' + output); }

// --output A-D within the device's outputs; A when not given.
int OutputOf(const MuxOptions& o, const Device& d) {
  const std::string& text = o.output;
  const int outputs = d.outputs();
  // Used only in the error text: 4 outputs give "A-D", and 1 output gives "A".
  const std::string choices = outputs == 1 ? "A" : std::string("A-") + Letter(outputs - 1);
  // No --output means output A, returned without checking it against the output count.
  if (text.empty()) return 0;
  if (text.size() == 1) {
    // Case-insensitive: "c" gives 2, which is accepted only when the device has at least 3
    // outputs.
    const int k = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
    if (k >= 0 && k < outputs) return k;
  }
  throw CliError("--output is " + choices + " on this device");
}

struct Program {
  int input, index;
  WireRecord record;
};

// Input and program come from the options as 0-based indexes. The whole input is read and then
// indexed, and the error converts both back to the page's 1-based numbers.
Program ReadProgram(Device& d, const MuxOptions& o) {
  const int input = MuxChannelIndex(o, d.inputs());
  const int index = MuxProgramIndex(o, int(MuxipProgramReply::kMaxPrograms));
  auto programs = ReadInput(d, input);
  if (std::size_t(index) >= programs.size())
    throw CliError("channel " + std::to_string(input + 1) + " has no program " + std::to_string(index + 1));
  return {input, index, programs[std::size_t(index)]};
}

// A program counts as selected when any bit of X::kOutputBits is set in its outputs field.
bool Selected(const WireRecord& r) { return (r.Get(R::kOutputs) & X::kOutputBits) != 0; }

nlohmann::json OutputJson(const Program& p, int output) {
  auto j = SasProgramJson(p.record, p.input + 1, p.index + 1, false);
  j["output"] = std::string(1, Letter(output));
  // Bit 0x10 of the outputs field is reported as "scrambled".
  j["scrambled"] = (p.record.Get(R::kOutputs) & 0x10) != 0;
  return j;
}

nlohmann::json MaskJson(const Program& p) {
  auto j = SasProgramJson(p.record, p.input + 1, p.index + 1, false);
  std::string outputs;
  for (int k = 0; k < int(X::kOutputs); ++k)
    if (p.record.Get(R::kOutputs) & (1u << k)) outputs += Letter(k);
  j["outputs"] = outputs;
  return j;
}

// With analyse set, the analysis request for the same input is sent first, and any failing check
// stops the verb before the programs are read.
void ReadInputs(Device& d, const MuxOptions& o, bool analyse) {
  const int input = MuxChannelIndex(o, d.inputs());
  if (analyse) {
    const auto request = X::AnalyseRequest(std::uint8_t(input), kPidRemap);
    const auto reply = X::ParseAnalyse(AskMux(d.link, X::kAnalyseCommand, request).payload);
    if (!reply) throw CliError("the device's analysis reply is short");
    if (reply->input != input) throw CliError("the device answered the analysis for another input");
    // An empty string from AnalyseRefusal means the state allows going on; any other text is the
    // error shown.
    if (const std::string refusal = X::AnalyseRefusal(input, reply->state); !refusal.empty()) throw CliError(refusal);
  }
  PrintMuxPrograms("Input " + Label(d, input), d.who(), InputsJson(d, input, ReadInput(d, input)), o.json);
}

void Inputs(Device& d, const MuxOptions& o) { ReadInputs(d, o, false); }
void Analyse(Device& d, const MuxOptions& o) { ReadInputs(d, o, true); }

void Outputs(Device& d, const MuxOptions& o) {
  ReadCa(d);
  // only is -1 when the output list is not filtered.
  const int only = o.output.empty() ? -1 : OutputOf(o, d);  // -1: every output
  // Without --channel, inputs run from 0 to kMaxInputs on grouped variants, or to the count
  // ReadAllInputs derives from the CA segment; --channel narrows the range to one input.
  int first = 0, last = d.variant.grouped ? int(X::kMaxInputs) : d.variant.ReadAllInputs(d.caSegment);
  if (o.channel) last = (first = MuxChannelIndex(o, d.inputs())) + 1;
  std::vector<Program> programs;
  for (int input = first; input < last; ++input) {
    auto read = ReadInput(d, input);
    for (std::size_t p = 0; p < read.size(); ++p) programs.push_back({input, int(p), std::move(read[p])});
  }
  // Listed under each output that carries them, as the output tree does.
  nlohmann::json list = nlohmann::json::array();
  // The output loop is outermost, so entries are grouped by output, and a program carried on two
  // outputs is listed twice.
  for (int k = 0; k < d.outputs(); ++k)
    for (const Program& p : programs)
      if ((only < 0 || only == k) && (p.record.Get(R::kOutputs) & (1u << k))) list.push_back(OutputJson(p, k));
  PrintMuxPrograms("Outputs", d.who(), list, o.json);
}

void Select(Device& d, const MuxOptions& o) {
  // ReadCa runs first so the module count is known when --output is checked against the device's
  // outputs.
  ReadCa(d);
  const int output = OutputOf(o, d);
  Program p = ReadProgram(d, o);
  if (Selected(p.record)) throw CliError("The program has already been selected!");
  const auto request = X::SelectRequest(std::uint8_t(p.input), std::uint8_t(p.index), unsigned(output), kPidRemap);
  const auto reply = X::ParseSelect(AskMux(d.link, X::kSelectCommand, request).payload);
  if (!reply || reply->input != p.input || reply->program != p.index) throw CliError("the device answered for another program");
  // The reply mask must contain the requested output's bit, or the select is reported as failed.
  if (!(reply->mask & (1u << output))) throw CliError("the device did not select the program");
  // The local record takes the mask from the reply, so the printed outputs match the device
  // without reading the program again.
  p.record.Set(R::kOutputs, X::WithOutputs(p.record.Get(R::kOutputs), reply->mask));
  PrintMuxChange("Selected", "selected", d.who(), MaskJson(p), o.json);
}

void Remove(Device& d, const MuxOptions& o) {
  Program p = ReadProgram(d, o);
  if (!Selected(p.record)) throw CliError("the program is not selected into an output");
  const auto request = X::RemoveRequest(std::uint8_t(p.input), std::uint8_t(p.index));
  // Remove sends the select command and parses the reply the same way; success means the reply
  // mask is 0.
  const auto reply = X::ParseSelect(AskMux(d.link, X::kSelectCommand, request).payload);
  if (!reply || reply->input != p.input || reply->program != p.index) throw CliError("the device answered for another program");
  if (reply->mask != 0) throw CliError("the device kept the program in its outputs");
  p.record.Set(R::kOutputs, X::WithOutputs(p.record.Get(R::kOutputs), 0));
  PrintMuxChange("Removed", "removed", d.who(), MaskJson(p), o.json);
}

void Edit(Device& d, const MuxOptions& o) {
  Program p = ReadProgram(d, o);
  if (!Selected(p.record)) throw CliError("the program is not selected into an output: only output programs are edited");
  // Fields are applied to the local copy and the whole record is sent. Only the reply's input and
  // program are checked, and the printed record is the local edited copy.
  EditSasProgram(p.record, o.fields);
  const auto request = X::EditRequest(std::uint8_t(p.input), std::uint8_t(p.index), p.record);
  if (!X::IsEditReplyFor(AskMux(d.link, X::kEditCommand, request).payload, p.input, p.index))
    throw CliError("the device answered for another program");
  PrintMuxChange("Edited", "edited", d.who(), MaskJson(p), o.json);
}

}  // namespace

void RunMuxipVerb(const std::string& verb, const MuxOptions& o, CliDeviceLink& link, int parameter) {
  // modules and caSegment start at 0 for every verb.
  Device d{link, MuxipVariant::Of(parameter)};
  // Maps verb names to actions; RunMuxVerbOf picks the action for the given verb.
  constexpr std::pair<std::string_view, MuxVerbAction<Device>> kVerbs[] = {
      {"inputs", Inputs}, {"analyse", Analyse}, {"outputs", Outputs},
      {"select", Select}, {"remove", Remove},   {"edit", Edit},
  };
  RunMuxVerbOf(verb, d, o, kVerbs);
}
