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

namespace {

namespace A = CiAnalysis;
namespace P = CiProgramRecord;
namespace S = DvbsMonitorStatus;
namespace G = GatewayMonitorStatus;

constexpr auto kOnlineLimit = std::chrono::seconds(5);
constexpr auto kPollPeriod = std::chrono::milliseconds(1500);

struct Options {
  std::string file, device, source;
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
    if (round > 0) std::this_thread::sleep_for(kPollPeriod);
    const auto frame = Request(link, S::kCommand, {});
    const ReplyView reply(frame.data(), frame.size());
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
        std::snprintf(level, sizeof level, "%d.%02d%%", c.quality, c.hundredths);
        table.rows.push_back({std::to_string(k + 1), c.locked ? "locked" : "-", level, Mbps(c.kbps / 1000.0), ""});
        channels.push_back({{"tuner", k + 1}, {"locked", c.locked}, {"level", level}, {"bitrateMbps", c.kbps / 1000.0}});
      }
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

int SourceNumber(const std::string& name) {
  const char* names[] = {"DVB-ASI", "DVB-S", "DVB-C", "TS IP", "DVB-T/T2"};
  for (int i = 0; i < 5; ++i)
    if (name == names[i]) return i + 1;
  if (name == "DVB-S/S2") return 2;
  throw CliError("--source must be one of DVB-ASI, DVB-S, DVB-C, TS IP, DVB-T/T2");
}

// Runs the analysis chain as the program page does.
A::Chain Analyse(CliDeviceLink& link, int source) {
  A::Chain chain;
  A::Request request = chain.StartParse(source);
  for (;;) {
    const auto frame = link.Exchange(request.command, request.payload, std::chrono::seconds(80));
    const ReplyView reply(frame.data(), frame.size());
    const A::Step step = chain.OnReply(request.command, reply.payload());
    if (!step.message.empty()) throw CliError(step.message);
    if (step.ended) {
      if (step.next) link.Send(step.next->command, 1, 1, step.next->payload);
      return chain;
    }
    if (!step.next) throw CliError("the analysis stopped unexpectedly");
    request = *step.next;
  }
}

void Programs(const Options& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  const A::Chain chain = Analyse(link, SourceNumber(o.source));
  CliTable table{{"no.", "name", "sid", "pmt pid", "pcr pid", "elem.", "ca", "status"}, {}};
  auto programs = nlohmann::json::array();
  for (std::size_t index = 1; index <= chain.programCount(); ++index) {
    const auto* record = chain.Record(index);
    if (!record) continue;
    const P::Program p = P::Parse(*record);
    const std::string name = (p.Scrambled() ? "($)" : "") + GbkToUtf8(p.name);
    char sid[8], pmt[8], pcr[8];
    std::snprintf(sid, sizeof sid, "%04X", p.serviceId);
    std::snprintf(pmt, sizeof pmt, "%04X", p.pmtPid);
    std::snprintf(pcr, sizeof pcr, "%04X", p.pcrPid);
    table.rows.push_back({std::to_string(index), name, sid, pmt, pcr, std::to_string(p.streams.size()),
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

}  // namespace

void RegisterReceiverCommands(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* receiver = app.add_subcommand("receiver", "Satellite receivers and IP gateways");
  receiver->require_subcommand(1);
  auto* monitor = receiver->add_subcommand("monitor", "Print lock, level and bitrates per tuner every 1.5 s");
  monitor->add_option("--inventory", o->file, "Inventory file")->required();
  monitor->add_option("--device", o->device, "Device name or ADDRESS:PORT")->required();
  monitor->add_option("--count", o->count, "Readings to print (default 1)")->check(CLI::Range(1, 100000));
  monitor->add_flag("--json", o->json, "Print JSON");
  monitor->callback([o] { Monitor(*o); });

  auto* ci = app.add_subcommand("ci", "CI receivers");
  ci->require_subcommand(1);
  auto* programs = ci->add_subcommand("programs", "Analyse a source and list its programs");
  programs->add_option("--inventory", o->file, "Inventory file")->required();
  programs->add_option("--device", o->device, "Device name or ADDRESS:PORT")->required();
  programs->add_option("--source", o->source, "DVB-ASI, DVB-S, DVB-C, TS IP or DVB-T/T2")->required();
  programs->add_flag("--json", o->json, "Print JSON");
  programs->callback([o] { Programs(*o); });
}
