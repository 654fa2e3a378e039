// mux inputs|analyse|outputs|select|remove|edit: the programs of a
// multiplexer's input channels and its outputs, and the encoders' ASI input,
// exchanged the way the device's multiplex page does (analyse, program
// reads, select, edit, remove). The channel multiplexers and encoders are
// served here; the multi-input multiplexers and the 16-channel QAM
// multiplex in their own files.
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/MuxCli.h"
#include "link/ReplyView.h"
#include "model/DeviceCatalogue.h"
#include "pages/mux/MuxChannelStore.h"
#include "pages/mux/MuxChannelVariant.h"
#include "pages/mux/MuxProgramEdit.h"
#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "wire/WireRecord.h"

namespace {

namespace P = ProgramRecord;
using Bytes = std::vector<std::uint8_t>;
// Up to 15 seconds are allowed for the device to come online before any mux verb.
constexpr auto kOnlineLimit = std::chrono::seconds(15);
// The encoders' ASI input: one channel; its analysis reply says 128 at
// byte 3 when the encoder has no ASI input.
constexpr std::size_t kNoAsiOffset = 3;
constexpr std::uint8_t kNoAsi = 128;

// What the command line needs to know of the device's program page.
struct MuxTarget {
  // encoderAsi is set for an encoder's ASI page. variant describes the channel multiplexer's page.
  // An ipIndexLimit of 0 means the device has no IP output index to edit.
  bool encoderAsi = false;
  MuxChannelVariant variant{};
  unsigned ipIndexLimit = 0;
  // Every RecordAt decode uses this layout's size, so a transcoder's replies are cut at a
  // different length from the others.
  const WireLayout& layout() const { return variant.transcoder ? TranscoderProgramRecord::Layout() : P::Layout(); }
  // An encoder's ASI input always counts as one channel, whatever variant says.
  unsigned channels() const { return encoderAsi ? 1 : variant.channels; }
};

// The link is held through a pointer so it can be made after the inventory is loaded; since it is
// declared after loaded, it is destroyed first.
struct Session {
  LoadedInventory loaded;
  std::unique_ptr<CliDeviceLink> link;
  MuxTarget target;
};

// The target is chosen by page parameter, with CMuxChannelView checked before CEncoderASIView. A
// device with neither page is refused before any wait, and WaitOnline comes last, after the target
// is known.
void Open(Session& s, const MuxOptions& o) {
  LoadCliInventory(s.loaded, o.file, true);
  s.link = std::make_unique<CliDeviceLink>(s.loaded.inventory, ResolveCliDevice(s.loaded.inventory, o.device));
  const std::uint16_t type = s.link->device()->typeCode;
  if (const auto parameter = PageParameterOf(type, "CMuxChannelView")) {
    s.target.variant = MuxChannelVariantOf(*parameter);
    s.target.ipIndexLimit = MuxIpIndexLimit(type);
  } else if (PageParameterOf(type, "CEncoderASIView")) {
    s.target.encoderAsi = true;
    s.target.variant = MuxChannelVariantOf(0);
    s.target.variant.channels = 1;
  } else {
    throw CliError(s.link->who() + " has no multiplex or ASI program page");
  }
  s.link->WaitOnline(kOnlineLimit);
}

using Reply = MuxReply;

Reply Ask(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload) {
  return AskMux(link, command, payload);
}

// The limit is kMaxChannels for a variant that may report 16 channels and channels() otherwise. A
// missing --channel is accepted only on a single-channel target, which always gets channel 1.
unsigned ChannelOf(const MuxOptions& o, const MuxTarget& t) {
  const unsigned limit = t.variant.sixteenWhenReported ? MuxChannelStore::kMaxChannels : t.channels();
  if (o.channel == 0) {
    if (t.channels() == 1) return 1;
    throw CliError("--channel is needed (1-" + std::to_string(limit) + ")");
  }
  return unsigned(ParseCliInteger(std::to_string(o.channel), "channel", 1, limit));
}

// The program is checked against 1..kMaxPrograms, whatever the channel holds.
unsigned ProgramOf(const MuxOptions& o) {
  if (o.program == 0) throw CliError("--program is needed (the program index)");
  return unsigned(ParseCliInteger(std::to_string(o.program), "program", 1, MuxChannelStore::kMaxPrograms));
}

// 1 (A) or 2 (B); only the two-output multiplexer takes --output.
unsigned OutputOf(const MuxOptions& o, const MuxTarget& t) {
  // A one-output device accepts an empty --output or A in either case, and always means output 1.
  if (!t.variant.twoOutputs) {
    if (!o.output.empty() && o.output != "A" && o.output != "a") throw CliError("this device has one output");
    return 1;
  }
  if (o.output == "A" || o.output == "a" || o.output.empty()) return 1;
  if (o.output == "B" || o.output == "b") return 2;
  throw CliError("--output is A or B on this device");
}

// The output program request: channel, index and, on two outputs, the output.
Bytes OutputAddress(const MuxTarget& t, unsigned out, unsigned channel, unsigned index) {
  // Channel 3, program 5, output B gives {3, 5, 2} on the two-output device and {3, 5} everywhere
  // else.
  Bytes address{std::uint8_t(channel), std::uint8_t(index)};
  if (t.variant.twoOutputs) address.push_back(std::uint8_t(out));
  return address;
}

// Gives nullopt when the payload is shorter than head plus the layout size; bytes past the record
// are ignored.
std::optional<WireRecord> RecordAt(const MuxTarget& t, const Bytes& payload, std::size_t head) {
  if (payload.size() < head + t.layout().size) return std::nullopt;
  return WireRecord::Decode(t.layout(), std::span(payload).subspan(head, t.layout().size));
}

// On the output side, an empty name or one starting with a zero byte falls back to the input name.
// Only output programs get the output letter and ipIndex.
nlohmann::json ProgramJson(const WireRecord& r, unsigned out, unsigned channel, unsigned index, bool input) {
  auto name = r.GetBytes(input ? P::kInputName : P::kOutputName);
  if (!input && (name.empty() || name[0] == 0)) name = r.GetBytes(P::kInputName);
  nlohmann::json streams = nlohmann::json::array();
  const std::size_t count = r.ElementCount(P::kStreams);
  for (std::size_t k = 0; k < count; ++k)
    streams.push_back({{"type", r.GetElement(P::kStreams, k, P::kStreamType)},
                       {"pid", r.GetElement(P::kStreams, k, input ? P::kStreamInputPid : P::kStreamOutputPid)}});
  nlohmann::json j{{"channel", channel},
                   {"program", index},
                   {"name", ProgramNameText::Show(name, false)},
                   {"serviceId", r.Get(input ? P::kInputServiceId : P::kOutputServiceId)},
                   {"pmtPid", r.Get(input ? P::kInputPmtPid : P::kOutputPmtPid)},
                   {"pcrPid", r.Get(input ? P::kInputPcrPid : P::kOutputPcrPid)},
                   {"streams", streams}};
  if (!input) {
    j["output"] = out == 2 ? "B" : "A";
    j["ipIndex"] = r.Get(P::kIpIndex);
  }
  return j;
}

void PrintPrograms(const std::string& title, const std::string& who, const nlohmann::json& programs, bool json) {
  PrintMuxPrograms(title, who, programs, json);
}

// ---- inputs: analyse the channel, then read its programs one by one.

void Inputs(const MuxOptions& o) {
  // Analyses the channel, sends the CA request, and then reads programs 1..count. The count comes
  // from byte 2 of each reply, capped at kMaxPrograms. The loop starts with a count of 1 so the
  // first reply can set the real count, and a count of 0 ends the loop with an empty list.
  Session s;
  Open(s, o);
  const MuxTarget& t = s.target;
  unsigned channel = ChannelOf(o, t);
  Bytes request{std::uint8_t(channel), 1};
  if (!t.encoderAsi && !t.variant.twoOutputs) request.push_back(1);  // no PID remap
  const Reply analysed = Ask(*s.link, P::kAnalyseCommand, request);
  // The encoder's no-ASI marker is checked before the other tests, so it gets its own message.
  if (t.encoderAsi && analysed.payload.size() > kNoAsiOffset && analysed.payload[kNoAsiOffset] == kNoAsi)
    throw CliError("Don't Support ASI-IN !");
  // A channel multiplexer must echo the channel in byte 0. On an encoder, byte 0 instead names the
  // ASI channel, which then replaces the channel variable below.
  if (analysed.payload.size() < 2 || (!t.encoderAsi && analysed.payload[0] != channel))
    throw CliError("the device answered the analysis for another channel");
  if (t.encoderAsi) {
    channel = analysed.payload[0];
    if (channel < 1 || channel > MuxChannelStore::kMaxChannels) throw CliError("the device named no ASI channel");
  } else if (analysed.payload[1] == 0) {
    throw CliError("Channel " + std::to_string(channel) + " no input!");
  }
  // The CA reply is not examined, but a missing or malformed reply still throws through AskMux.
  Ask(*s.link, P::kCaCommand, Bytes{std::uint8_t(channel)});
  nlohmann::json programs = nlohmann::json::array();
  for (unsigned index = 1, count = 1; index <= count; ++index) {
    const Reply r = Ask(*s.link, P::kInputCommand, Bytes{std::uint8_t(channel), std::uint8_t(index)});
    // Each reply must echo the channel and index asked for and be at least a program header long.
    if (r.payload.size() < P::kHeadSize || r.payload[0] != channel || r.payload[1] != index)
      throw CliError("the device answered for another program");
    count = std::min<unsigned>(r.payload[2], MuxChannelStore::kMaxPrograms);
    if (count == 0) break;
    // A reply too short for a whole record is skipped without an error, so that program is missing
    // from the list.
    if (const auto record = RecordAt(t, r.payload, P::kHeadSize))
      programs.push_back(ProgramJson(*record, 0, channel, index, true));
  }
  PrintPrograms("Input channel " + std::to_string(channel), s.link->device()->deviceName, programs, o.json);
}

// ---- outputs: every selected program, channel by channel (and A then B).

void ReadOutputs(Session& s, unsigned onlyChannel, MuxChannelStore& store) {
  // With onlyChannel 0, every channel is read; otherwise only that one. Both outputs are read on a
  // two-output device, A first. Only records whose output flag is set go into the store.
  const MuxTarget& t = s.target;
  // The two-output reply carries the output number after the standard head, in byte 3, so records
  // start one byte later.
  const std::size_t head = P::kHeadSize + (t.variant.twoOutputs ? 1 : 0);
  // channels is a variable because a reply can raise it to 16 in the middle of the loop, and the
  // channel loop reads its bound on each pass.
  unsigned channels = t.channels();
  for (unsigned out = 1; out <= (t.variant.twoOutputs ? 2u : 1u); ++out)
    for (unsigned channel = onlyChannel ? onlyChannel : 1; channel <= (onlyChannel ? onlyChannel : channels);
         ++channel)
      for (unsigned index = 1, count = 1; index <= count; ++index) {
        const Reply r = Ask(*s.link, P::kOutputCommand, OutputAddress(t, out, channel, index));
        if (r.payload.size() < head || r.payload[0] != channel || r.payload[1] != index ||
            (t.variant.twoOutputs && r.payload[3] != out))
          throw CliError("the device answered for another program");
        // A 16-channel device says so in the reply's segment number.
        if (r.segment == 16 && t.variant.sixteenWhenReported) channels = MuxChannelStore::kMaxChannels;
        // The program count comes from byte 2 of each reply, capped at kMaxPrograms, so the first
        // reply for a channel sets how many indexes are read.
        count = std::min<unsigned>(r.payload[2], MuxChannelStore::kMaxPrograms);
        if (const auto record = RecordAt(t, r.payload, head); record && record->Get(P::kOutputFlag) != 0)
          store.StoreOutput(out, channel, index, *record);
      }
}

// Walks the store in output, channel, index order, so A's programs come before B's. The output key
// is dropped on single-output devices.
nlohmann::json StoreJson(const MuxChannelStore& store, const MuxTarget& t) {
  nlohmann::json programs = nlohmann::json::array();
  for (unsigned out = 1; out <= 2; ++out)
    for (unsigned channel = 1; channel <= MuxChannelStore::kMaxChannels; ++channel)
      for (unsigned index = 1; index <= MuxChannelStore::kMaxPrograms; ++index)
        if (const WireRecord* r = store.Output(out, channel, index)) {
          auto j = ProgramJson(*r, out, channel, index, false);
          if (!t.variant.twoOutputs) j.erase("output");
          programs.push_back(std::move(j));
        }
  return programs;
}

void Outputs(const MuxOptions& o) {
  Session s;
  Open(s, o);
  MuxChannelStore store;
  // Without --channel, 0 is passed and every channel is read.
  ReadOutputs(s, o.channel ? ChannelOf(o, s.target) : 0, store);
  PrintPrograms("Output", s.link->device()->deviceName, StoreJson(store, s.target), o.json);
}

// ---- select, remove

void Select(const MuxOptions& o) {
  // Reads the chosen channel's outputs first, so a program already selected is refused before
  // anything is sent.
  Session s;
  Open(s, o);
  const MuxTarget& t = s.target;
  const unsigned channel = ChannelOf(o, t), index = ProgramOf(o), out = OutputOf(o, t);
  MuxChannelStore store;
  ReadOutputs(s, channel, store);
  if (store.HasOutput(channel, index)) throw CliError("The program has already been selected!");
  const Reply r = Ask(*s.link, P::kSelectCommand, OutputAddress(t, out, channel, index));
  // The select reply starts with a two-byte head of channel and index, with no output byte, before
  // the record.
  constexpr std::size_t kHead = 2;
  if (r.payload.size() < kHead || r.payload[0] != channel || r.payload[1] != index)
    throw CliError("the device answered for another program");
  // A reply without a whole record means the device did not select the program; a transcoder gets
  // its own message for this.
  auto record = RecordAt(t, r.payload, kHead);
  if (!record) {
    if (t.variant.transcoder) throw CliError("Eorror:quantity of programs should <= 8");
    throw CliError("the device did not select the program");
  }
  // The flag is set on the local copy, which is used only to build the printed program.
  record->Set(P::kOutputFlag, 1);
  auto j = ProgramJson(*record, out, channel, index, false);
  if (o.json) return PrintJson(std::cout, {{"device", s.link->device()->deviceName}, {"selected", j}});
  std::cout << "Selected channel " << channel << " program " << index << " (" << std::string(j["name"]) << ") on "
            << s.link->who() << "\n";
}

void Remove(const MuxOptions& o) {
  Session s;
  Open(s, o);
  const MuxTarget& t = s.target;
  const unsigned channel = ChannelOf(o, t), index = ProgramOf(o), out = OutputOf(o, t);
  Bytes request{std::uint8_t(channel), std::uint8_t(index)};
  // The encoder's ASI input takes no output byte, while every channel multiplexer sends one, even
  // a single-output one.
  if (!t.encoderAsi) request.push_back(std::uint8_t(out));
  const Reply r = Ask(*s.link, P::kRemoveCommand, request);
  if (r.payload.size() < 2 || r.payload[0] != channel || r.payload[1] != index)
    throw CliError("the device answered for another program");
  std::cout << "Removed channel " << channel << " program " << index << " from " << s.link->who() << "\n";
}

// ---- edit: the selected program's record through the dialog's checks.

void SetField(MuxProgramEdit& edit, const std::string& assignment, const MuxTarget& t) {
  // ipIndex is accepted only where the device has an IP index limit, and is parsed as 0..255.
  // pmtPid and pcrPid are accepted only on an encoder's ASI input, and they set editPids. A
  // numbered field strips "stream" or "ca", so "ca2" picks cas[1].
  const auto [field, value] = SplitMuxField(assignment);
  if (field == "name") {
    edit.name = value;
  } else if (field == "serviceId") {
    edit.serviceId = value;
  } else if (field == "ipIndex") {
    if (t.ipIndexLimit == 0) throw CliError("this device has no IP output index");
    edit.ipIndex = unsigned(ParseCliInteger(value, "ipIndex", 0, 255));
  } else if (field == "pmtPid" || field == "pcrPid") {
    if (!t.encoderAsi) throw CliError("this device's program dialog does not edit the PMT and PCR PIDs");
    edit.editPids = true;
    (field == "pmtPid" ? edit.pmtPid : edit.pcrPid) = value;
  } else if (field.rfind("stream", 0) == 0 || field.rfind("ca", 0) == 0) {
    const bool stream = field[0] == 's';
    const std::size_t n = MuxFieldIndex(field, stream ? 6 : 2, stream ? edit.streams.size() : edit.cas.size());
    (stream ? edit.streams[n].pid : edit.cas[n].pid) = value;
  } else {
    throw CliError("unknown field " + field + " (name, serviceId, ipIndex, pmtPid, pcrPid, streamN, caN)");
  }
}

void Edit(const MuxOptions& o) {
  // The transcoder and empty-field refusals come before any traffic. On a two-output device only
  // the chosen channel is read; otherwise every channel is read, because the IP index conflict
  // check looks at the whole store.
  Session s;
  Open(s, o);
  const MuxTarget& t = s.target;
  if (t.variant.transcoder) throw CliError("the transcoder's programs are edited on its page");
  if (o.fields.empty()) throw CliError("nothing to change: give FIELD=VALUE");
  const unsigned channel = ChannelOf(o, t), index = ProgramOf(o), out = OutputOf(o, t);
  MuxChannelStore store;
  ReadOutputs(s, t.variant.twoOutputs ? channel : 0, store);
  WireRecord* stored = store.Output(out, channel, index);
  if (!stored) throw CliError("channel " + std::to_string(channel) + " program " + std::to_string(index) +
                              " is not selected into the output");
  // Edits a copy, so the store keeps the values read from the device for the conflict check.
  WireRecord record = *stored;
  MuxProgramEdit edit = MuxProgramEdit::FromRecord(record, false);
  for (const auto& f : o.fields) SetField(edit, f, t);
  if (const FieldResult r = edit.Apply(record, false, t.ipIndexLimit); !r) throw CliError(r.message);
  if (!t.variant.twoOutputs)
    if (const auto user = FindIpIndexConflict(store.IpIndexUsers(), channel, index, record.Get(P::kIpIndex)))
      throw CliError(IpIndexConflictText(*user));
  // The edit request is the output address followed by the whole record. On the two-output device
  // that is channel, index, output, and then the record bytes.
  Bytes payload = OutputAddress(t, out, channel, index);
  const auto bytes = record.bytes();
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  // Only AskMux's frame check applies to the reply; its payload is not examined.
  Ask(*s.link, P::kEditCommand, payload);
  auto j = ProgramJson(record, out, channel, index, false);
  if (o.json) return PrintJson(std::cout, {{"device", s.link->device()->deviceName}, {"edited", j}});
  std::cout << "Edited channel " << channel << " program " << index << " (" << std::string(j["name"]) << ") on "
            << s.link->who() << "\n";
}

// --program is required only for the verbs that act on one program. --channel is always optional
// here and is checked by each verb.
void AddOptions(CLI::App* cmd, MuxOptions& o, bool program) {
  AddDeviceOptions(cmd, o.file, o.device);
  cmd->add_option("--channel", o.channel, "Input or output channel, from 1 (1 on an encoder's ASI input)");
  if (program) cmd->add_option("--program", o.program, "Program index in the channel, from 1")->required();
  cmd->add_option("--output", o.output,
                  "Output: A or B (two-output multiplexer), A-D (multi-input multiplexers), QAM-01..QAM-16 "
                  "(16-channel QAM multiplex)");
  cmd->add_flag("--json", o.json, "Print JSON");
}

// The multi-input multiplexers and the 16-channel QAM multiplex have verbs
// of their own; the others go to `run` (analyse is how their inputs are read).
void Dispatch(const std::string& verb, void (*run)(const MuxOptions&), const MuxOptions& o) {
  // Loads and resolves the device once, only to read its page parameters. Channel multiplexers and
  // encoders go to run, which loads and opens its own Session. When a type has both pages, the
  // multi-input page is tried before Cqam16.
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  const DevicePtr device = ResolveCliDevice(loaded.inventory, o.device);
  const auto muxip = PageParameterOf(device->typeCode, "Cmuxip");
  const bool qam16 = PageParameterOf(device->typeCode, "Cqam16").has_value();
  if (!muxip && !qam16) return run(o);
  CliDeviceLink link(loaded.inventory, device);
  // Both kinds of specialised devices are awaited online here, before their verb runs.
  link.WaitOnline(kOnlineLimit);
  if (muxip) return RunMuxipVerb(verb, o, link, *muxip);
  RunQam16MuxVerb(verb, o, link);
}

}  // namespace

// inputs and analyse both run Inputs. Each callback captures the verb name as a string, so the
// multi-input and QAM handlers know which verb was asked for.
void RegisterMuxCommands(CLI::App& app) {
  auto* mux = app.add_subcommand("mux", "Programs of a multiplexer's inputs and outputs (and an encoder's ASI input)");
  mux->require_subcommand(1);
  struct Verb {
    const char* name;
    const char* help;
    bool program;
    void (*run)(const MuxOptions&);
  };
  constexpr Verb kVerbs[] = {
      {"inputs", "List an input channel's programs (analysing it first where the device needs that)", false, Inputs},
      {"analyse", "Input Analyze: analyse an input channel, then list its programs", false, Inputs},
      {"outputs", "List the programs selected into the outputs", false, Outputs},
      {"select", "Select an input program into the output", true, Select},
      {"remove", "Remove a program from the output", true, Remove},
      {"edit",
       "Change a selected program: FIELD=VALUE (name, serviceId, pmtPid, pcrPid, streamN; ipIndex, caN on the "
       "channel multiplexers; ecmN, selector on the multi-input ones)",
       true, Edit},
  };
  for (const Verb& verb : kVerbs) {
    auto options = std::make_shared<MuxOptions>();
    auto* cmd = mux->add_subcommand(verb.name, verb.help);
    AddOptions(cmd, *options, verb.program);
    // Only edit takes positional FIELD=VALUE arguments.
    if (std::string_view(verb.name) == "edit") cmd->add_option("fields", options->fields, "FIELD=VALUE");
    cmd->callback([options, name = std::string(verb.name), run = verb.run] { Dispatch(name, run, *options); });
  }
}
