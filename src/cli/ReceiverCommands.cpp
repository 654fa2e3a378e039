/*
 * Implements two sets of verbs: "receiver monitor" and the "ci" verbs for CI receivers. monitor
 * finds the device type's signal-monitor page, polls its status command once or more, 1.5 s apart,
 * and decodes each reply as a gateway or a DVB-S reading. The ci verbs connect and pick the
 * analysis form from the device type's CI program page. They then drive an analysis chain through
 * request and reply exchanges until it ends. programs lists the records the chain holds. operate
 * and service-id change one record in the chain and send the payloads built from it. Every verb
 * shares one Options through a shared_ptr captured by its callback.
 */
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "model/DeviceCatalogue.h"
#include "pages/receiver/CiAnalysis.h"
#include "pages/receiver/CiProgramRecord.h"
#include "pages/receiver/DvbsMonitorStatus.h"
#include "pages/receiver/GatewayMonitorStatus.h"
#include "wire/GbkText.h"
#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace {

namespace A = CiAnalysis;
namespace P = CiProgramRecord;
namespace S = DvbsMonitorStatus;
namespace G = GatewayMonitorStatus;

constexpr auto kOnlineLimit = std::chrono::seconds(5);
constexpr auto kPollPeriod = std::chrono::milliseconds(1500);

// source defaults to DVB-S so that the write verbs may omit it. programs makes it required.
struct Options {
  std::string file, device, source = "DVB-S";
  int count = 1;
  int program = 0;
  std::string operation, sid;
  std::vector<std::string> assignments;
  bool json = false;
};

// The monitor page a device type shows, and its parameter.
struct MonitorPage {
  bool gateway = false;
  int parameter = 0;
};
// The first tab of a known page class decides. A type that is not in the catalogue, or one without
// either page, is refused.
MonitorPage MonitorPageOf(std::uint16_t typeCode) {
  const auto type = FindDeviceType(typeCode);
  if (type)
    for (std::size_t i = 0; i < type->tabCount(); ++i) {
      const DevicePageInfo tab = type->tab(i);
      if (tab.pageClass == "CDVBSMonitorView") return {false, tab.parameter};
      if (tab.pageClass == "CDVBS2signalMonitor") return {true, tab.parameter};
    }
  throw CliError("the device has no signal monitor");
}

std::vector<std::uint8_t> Request(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload) {
  return link.Exchange(command, payload, std::chrono::seconds(20));
}

// Three decimals, so 12345 kbps divided by 1000 prints "12.345".
std::string Mbps(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

void Monitor(const Options& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  const MonitorPage page = MonitorPageOf(link.device()->typeCode);
  for (int round = 0; round < o.count; ++round) {
    // The wait falls only between rounds, so --count 1 returns as soon as the single reading
    // prints.
    if (round > 0) std::this_thread::sleep_for(kPollPeriod);
    const auto frame = Request(link, S::kCommand, {});
    const ReplyView reply(frame.data(), frame.size());
    // The reply's segment-number header byte is handed to the readers along with the payload.
    const std::uint8_t headerByte2 = reply.segmentNumber();
    const auto payload = reply.payload();
    CliTable table{{"tuner", "lock", "level", "bitrate Mbps", "total Mbps"}, {}};
    auto channels = nlohmann::json::array();
    if (page.gateway) {
      const auto reading = G::Read(page.parameter, headerByte2, payload);
      if (!reading) throw CliError("the monitor reply is too short to read");
      for (std::size_t k = 0; k < reading->channels.size(); ++k) {
        const auto& c = reading->channels[k];
        char level[16];
        // Quality 87 with hundredths 5 prints "87.05%".
        std::snprintf(level, sizeof level, "%d.%02d%%", c.quality, c.hundredths);
        table.rows.push_back({std::to_string(k + 1), c.locked ? "locked" : "-", level, Mbps(c.kbps / 1000.0), ""});
        channels.push_back({{"tuner", k + 1}, {"locked", c.locked}, {"level", level}, {"bitrateMbps", c.kbps / 1000.0}});
      }
      // Only the gateway form adds a total row. The DVB-S form instead gives each tuner its own
      // total column.
      table.rows.push_back({"total", "", "", Mbps(reading->totalKbps / 1000.0), ""});
    } else {
      const auto reading = S::Read(page.parameter, headerByte2, payload);
      if (!reading) throw CliError("the monitor reply is too short to read");
      for (std::size_t k = 0; k < reading->channels.size(); ++k) {
        const auto& c = reading->channels[k];
        const std::string effective = c.effective ? S::CounterText(*c.effective) : "";
        const std::string total = c.total ? S::CounterText(*c.total) : "";
        table.rows.push_back({std::to_string(k + 1), c.locked ? "locked" : "-", c.LevelText(), effective, total});
        nlohmann::json ch{{"tuner", k + 1}, {"locked", c.locked}, {"level", c.LevelText()}};
        if (c.effective) ch["bitrateMbps"] = S::CounterMbps(*c.effective);
        if (c.total) ch["totalMbps"] = S::CounterMbps(*c.total);
        channels.push_back(ch);
      }
    }
    if (o.json) {
      PrintJson(std::cout, {{"device", link.device()->deviceName}, {"round", round + 1}, {"tuners", channels}});
    } else {
      std::cout << "from " << link.who() << '\n';
      table.Print(std::cout);
    }
  }
}

// Returns the 1-based position in the list, so "TS IP" gives 4. "DVB-S/S2" is accepted as another
// name for 2.
int SourceNumber(const std::string& name) {
  const char* names[] = {"DVB-ASI", "DVB-S", "DVB-C", "TS IP", "DVB-T/T2"};
  for (int i = 0; i < 5; ++i)
    if (name == names[i]) return i + 1;
  if (name == "DVB-S/S2") return 2;
  throw CliError("--source must be one of DVB-ASI, DVB-S, DVB-C, TS IP, DVB-T/T2");
}

// How the device's program page speaks the analysis: the single-channel
// receiver's own form, or the multiplexing receiver's.
A::Form FormOf(std::uint16_t typeCode) {
  // The first matching tab decides: a default Form for the single-channel page, or kMuxForm for
  // the multiplexing one.
  const auto type = FindDeviceType(typeCode);
  if (type)
    for (std::size_t i = 0; i < type->tabCount(); ++i) {
      const DevicePageInfo tab = type->tab(i);
      if (tab.pageClass == "CCAMIRDView") return A::Form{};
      if (tab.pageClass == "Ccam_ird_mux") return A::kMuxForm;
    }
  throw CliError("the device has no CI program page");
}

// The device of the options, answering its polls, with its analysis form.
struct CiDevice {
  LoadedInventory loaded;
  std::unique_ptr<CliDeviceLink> link;
  A::Form form;
};
void Connect(CiDevice& d, const Options& o) {
  LoadCliInventory(d.loaded, o.file, true);
  d.link = std::make_unique<CliDeviceLink>(d.loaded.inventory, ResolveCliDevice(d.loaded.inventory, o.device));
  // The form is resolved before waiting online, so a device without a CI page fails at once.
  d.form = FormOf(d.link->device()->typeCode);
  d.link->WaitOnline(kOnlineLimit);
}

// Runs the analysis chain as the program page does.
A::Chain Analyse(CliDeviceLink& link, const A::Form& form, int source) {
  A::Chain chain(form);
  A::Request request = chain.StartParse(source);
  for (;;) {
    // Each step may wait up to 80 seconds for its reply. The reply is fed to the chain along with
    // the command it answers.
    const auto frame = link.Exchange(request.command, request.payload, std::chrono::seconds(80));
    const ReplyView reply(frame.data(), frame.size());
    const A::Step step = chain.OnReply(request.command, reply.payload());
    if (!step.message.empty()) throw CliError(step.message);
    if (step.ended) {
      // A final request is sent without waiting for a reply, and the chain is returned at once.
      if (step.next) link.Send(step.next->command, 1, 1, step.next->payload);
      return chain;
    }
    // A step that neither ended nor asked for another request leaves nothing to send, so the run
    // stops.
    if (!step.next) throw CliError("the analysis stopped unexpectedly");
    request = *step.next;
  }
}

std::string ProgramName(const P::Program& p) { return (p.Scrambled() ? "($)" : "") + GbkToUtf8(p.name); }

void Programs(const Options& o) {
  CiDevice d;
  Connect(d, o);
  CliDeviceLink& link = *d.link;
  const A::Chain chain = Analyse(link, d.form, SourceNumber(o.source));
  CliTable table{{"no.", "name", "sid", "pmt pid", "pcr pid", "elem.", "ca", "status"}, {}};
  auto programs = nlohmann::json::array();
  // Indexes run from 1 to programCount. Records the chain lacks are skipped, so the "no." column
  // keeps the chain's numbering with gaps.
  for (std::size_t index = 1; index <= chain.programCount(); ++index) {
    const auto* record = chain.Record(index);
    if (!record) continue;
    const P::Program p = P::Parse(*record);
    // Each 16-bit value prints as four hex digits, which fit in eight bytes with the terminator.
    char sid[8], pmt[8], pcr[8];
    std::snprintf(sid, sizeof sid, "%04X", p.serviceId);
    std::snprintf(pmt, sizeof pmt, "%04X", p.pmtPid);
    std::snprintf(pcr, sizeof pcr, "%04X", p.pcrPid);
    table.rows.push_back({std::to_string(index), ProgramName(p), sid, pmt, pcr, std::to_string(p.streams.size()),
                          std::to_string(p.ca.size()), p.OperationName()});
    programs.push_back({{"index", index}, {"name", GbkToUtf8(p.name)}, {"scrambled", p.Scrambled()},
                        {"serviceId", p.serviceId}, {"pmtPid", p.pmtPid}, {"pcrPid", p.pcrPid},
                        {"streams", p.streams.size()}, {"ca", p.ca.size()}, {"status", p.OperationName()}});
  }
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"source", o.source}, {"programs", programs}});
    return;
  }
  std::cout << "from " << link.who() << '\n';
  table.Print(std::cout);
}

// The output parameters typed as FIELD=VALUE, checked before anything is sent.
std::vector<A::OutputEdit> OutputEdits(const std::vector<std::string>& texts) {
  std::vector<A::OutputEdit> edits;
  for (const auto& text : texts) {
    const auto eq = text.find('=');
    // An empty field name, as in "=5", is refused like a missing '='.
    if (eq == std::string::npos || eq == 0) throw CliError("\"" + text + "\" is not FIELD=VALUE");
    const WireField* field = A::OutputEditField(std::string_view(text).substr(0, eq));
    if (!field)
      throw CliError("\"" + text.substr(0, eq) + "\" is not an output parameter; they are " + A::kOutputEditNames);
    edits.push_back({field, text.substr(eq + 1)});
  }
  // Applying the edits to an empty record checks every value before any device is contacted.
  if (const auto checked = A::EditOutput({}, edits); !checked.refusal.empty()) throw CliError(checked.refusal);
  return edits;
}

// The stored record of the program the options name, refused when the
// analysis did not list it.
std::vector<std::uint8_t>& ChosenRecord(A::Chain& chain, const Options& o) {
  // Programs above the listed count are refused, and CLI11 ensures --program is at least 1. The
  // reference returned points into the chain, so changes to it reach the payloads built from the
  // chain.
  if (std::size_t(o.program) > chain.programCount())
    throw CliError("--program " + std::to_string(o.program) + ": the source lists " +
                   std::to_string(chain.programCount()) + " programs");
  auto* record = chain.MutableRecord(std::size_t(o.program));
  if (!record) throw CliError("program " + std::to_string(o.program) + " was not read: nothing was written");
  return *record;
}

void Expect(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload) {
  // The reply is not read. Only the exchange's completion is awaited.
  link.Exchange(command, payload, std::chrono::seconds(20));
}

nlohmann::json OutputJson(std::span<const std::uint8_t> bytes) {
  const auto record = WireRecord::Decode(A::OutputLayout(), bytes);
  nlohmann::json out = nlohmann::json::object();
  // The JSON holds these four output parameters, each formatted from the record decoded from the
  // bytes.
  for (const WireField* field : {&A::kTsId, &A::kNetworkId, &A::kIpInsert, &A::kBitrate})
    out[std::string(field->name)] = FormatFieldValue(*field, record->Get(*field));
  return out;
}

// "Set" of the program page: the program's operation, the output
// parameters as read with the typed ones in, 0x22 (and 0x34 where the form
// writes them apart).
void Operate(const Options& o) {
  // The FIELD=VALUE edits are checked first, so a bad edit fails before connecting.
  const auto edits = OutputEdits(o.assignments);
  std::uint8_t operation = 0;
  // CLI11 already limits --op to the four names, so a match is found.
  for (const auto& op : P::kOperations)
    if (op.name == o.operation) operation = std::uint8_t(op.value);
  CiDevice d;
  Connect(d, o);
  CliDeviceLink& link = *d.link;
  A::Chain chain = Analyse(link, d.form, SourceNumber(o.source));
  auto& record = ChosenRecord(chain, o);
  // Writing needs the output parameters as the device reported them, because the edits are applied
  // on top of them.
  if (!chain.output()) throw CliError(link.who() + " did not give its output parameters: nothing was written");
  A::SetOperation(record, operation);
  const A::OutputOutcome output = A::EditOutput(*chain.output(), edits);
  if (!output.refusal.empty()) throw CliError(output.refusal);
  // A form with separateOutput builds only the operations. Otherwise the edited output bytes go
  // inside the operate payload.
  const A::OperateOutcome outcome = d.form.separateOutput ? A::BuildOperations(chain) : A::BuildOperate(chain, output.bytes);
  if (!outcome.refusal.empty()) throw CliError(outcome.refusal);
  Expect(link, A::kOperate, outcome.payload);
  // The operations are sent before the separate output write.
  if (d.form.separateOutput) Expect(link, A::kMuxOutput, output.bytes);
  const std::string name = ProgramName(P::Parse(record));
  const nlohmann::json parameters = OutputJson(output.bytes);
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"source", o.source}, {"program", o.program},
                          {"name", name}, {"status", o.operation}, {"output", parameters}});
    return;
  }
  std::cout << "program " << o.program << " (" << name << ") of " << o.source << " set to " << o.operation << " on "
            << link.who() << '\n';
  // Each value is a string, as FormatFieldValue produced it in OutputJson.
  for (const auto& [field, value] : parameters.items()) std::cout << "  " << field << " = " << value.get<std::string>() << '\n';
}

// "Set" of the service id: the program's whole record with the new id, 0x23.
void ServiceId(const Options& o) {
  // The id is parsed before connecting, so bad hex never reaches the device.
  const auto sid = A::ParseServiceId(o.sid);
  if (!sid) throw CliError(A::kNotHexMessage);
  CiDevice d;
  Connect(d, o);
  CliDeviceLink& link = *d.link;
  A::Chain chain = Analyse(link, d.form, SourceNumber(o.source));
  auto& record = ChosenRecord(chain, o);
  // The new id is written into the stored record before the whole record is built into the
  // payload.
  A::SetServiceId(record, *sid);
  Expect(link, A::kServiceId, A::BuildServiceId(std::size_t(o.program), record));
  const std::string name = ProgramName(P::Parse(record));
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned(*sid));
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"source", o.source}, {"program", o.program},
                          {"name", name}, {"serviceId", *sid}});
    return;
  }
  std::cout << "service id of program " << o.program << " (" << name << ") of " << o.source << " set to " << text
            << " on " << link.who() << '\n';
}

}  // namespace

// monitor sits under "receiver", while "ci" is a top-level command. All the verbs fill the same
// Options object.
void RegisterReceiverCommands(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* receiver = app.add_subcommand("receiver", "Satellite receivers and IP gateways");
  receiver->require_subcommand(1);
  auto* monitor = receiver->add_subcommand("monitor", "Print lock, level and bitrates per tuner every 1.5 s");
  AddDeviceOptions(monitor, o->file, o->device);
  monitor->add_option("--count", o->count, "Readings to print (default 1)")->check(CLI::Range(1, 100000));
  monitor->add_flag("--json", o->json, "Print JSON");
  monitor->callback([o] { Monitor(*o); });

  auto* ci = app.add_subcommand("ci", "CI receivers");
  ci->require_subcommand(1);
  auto* programs = ci->add_subcommand("programs", "Analyse a source and list its programs");
  AddDeviceOptions(programs, o->file, o->device);
  programs->add_option("--source", o->source, "DVB-ASI, DVB-S, DVB-C, TS IP or DVB-T/T2")->required();
  programs->add_flag("--json", o->json, "Print JSON");
  programs->callback([o] { Programs(*o); });

  // The writes analyse the source first, as the page must have before its "Set".
  const auto addWrite = [&](const char* name, const char* description) {
    auto* verb = ci->add_subcommand(name, description);
    AddDeviceOptions(verb, o->file, o->device);
    verb->add_option("--source", o->source, "DVB-ASI, DVB-S, DVB-C, TS IP or DVB-T/T2 (default DVB-S)");
    // The program number is 1-based, matching the analysed list. It is capped at the chain's
    // program limit.
    verb->add_option("--program", o->program, "Program number in the analysed list (1-128)")
        ->required()
        ->check(CLI::Range(1, int(A::kMaxPrograms)));
    verb->add_flag("--json", o->json, "Print JSON");
    return verb;
  };
  auto* operate = addWrite("operate", "Set a program to Bypass, CI-1, CI-2 or Delete, with the output parameters");
  operate->add_option("--op", o->operation, "Bypass, CI-1, CI-2 or Delete")
      ->required()
      ->check(CLI::IsMember({"Bypass", "CI-1", "CI-2", "Delete"}));
  operate->add_option("FIELD=VALUE", o->assignments,
                      std::string("Output parameters to change: ") + A::kOutputEditNames);
  operate->callback([o] { Operate(*o); });
  auto* sid = addWrite("service-id", "Change a program's service id");
  sid->add_option("--sid", o->sid, "Service id, 1 to 4 hexadecimal digits")->required();
  sid->callback([o] { ServiceId(*o); });
}
