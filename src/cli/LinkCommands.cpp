/*
 * Registers the status and send commands, which talk to devices through the LinkEngine. Status
 * gives every device of the inventory to an engine and polls for the given number of cycles. It
 * gathers events through a CliLinkSink, whose callbacks can run on the link thread, and then
 * prints each device's state with any version and identification it reported. Send resolves one
 * device, waits through CliDeviceLink for it to come online, exchanges one page command, and
 * prints the reply's header fields and payload. Both verbs write into one shared LinkOptions
 * instance.
 */
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliLinkSink.h"
#include "cli/CliSupport.h"
#include "link/LinkEngine.h"
#include "link/ReplyView.h"
#include "model/DeviceInfoText.h"
#include "model/Ipv4Address.h"

namespace {

// The numeric options stay as text with textual defaults, so ParseCliInteger and ParseSeconds can
// refuse them with a CliError that names the option.
struct LinkOptions {
  std::string file, device, cmd, payload, cycles = "1", period = "5", timeout = "5";
  bool json = false;
};

// The whole text must be consumed by stod and the value must lie in 0.01..3600. For example, "2.5"
// gives 2500 ms, while "5s" fails because only one of its two characters is used. NaN fails the >=
// test. Milliseconds are truncated, so 0.0105 gives 10 ms.
std::chrono::milliseconds ParseSeconds(const std::string& text, std::string_view what) {
  double seconds = 0;
  std::size_t used = 0;
  try {
    seconds = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || !(seconds >= 0.01 && seconds <= 3600))
    throw CliError(std::string(what) + " must be a number of seconds from 0.01 to 3600");
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

std::string Endpoint(const DeviceNode& d) { return FormatIpv4(d.ipAddress) + ":" + std::to_string(d.port.load()); }

// localtime_r fills a local tm rather than shared static storage, which matters because the sink
// callbacks that call this function run on the link thread. The 16-byte buffer holds the eight
// characters of HH:MM:SS.
std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// The devices are added before Start; a failed start throws the engine's own error text.
void StartEngine(LinkEngine& engine, const Inventory& inventory) {
  engine.AddDevices(inventory.devices());
  if (!engine.Start()) throw CliError(engine.error());
}

void Status(const LinkOptions& o) {
  const auto cycles = ParseCliInteger(o.cycles, "--cycles", 1, 1000000);
  const auto period = ParseSeconds(o.period, "--period");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  const auto& devices = loaded.inventory.devices();

  // The mutex serialises output from the link thread and this one. In JSON mode, lines are
  // collected into events and printed once at the end instead of being written at once.
  std::mutex outputMutex;
  nlohmann::json events = nlohmann::json::array();
  auto print = [&](const std::string& line) {
    std::lock_guard lock(outputMutex);
    if (o.json) {
      events.push_back(line);
    } else {
      std::cout << line << std::endl;
    }
  };
  CliLinkSink sink;
  LinkEngine engine(sink);
  std::unordered_set<DeviceId> askedForVersions;  // link thread only
  sink.onEvent = [&](const DevicePtr& d, std::string_view text) {
    print(TimeOfDay() + " " + d->deviceName + " (" + Endpoint(*d) + "): " + std::string(text));
  };
  sink.onNotice = [&](const std::string& text) { print(TimeOfDay() + " " + text); };
  // The version request goes out once per device id. insert().second is false for an id already
  // seen, so a device that drops out and comes back is not asked again. The set is touched only
  // from the link thread, so it needs no lock.
  sink.onOnline = [&](const DevicePtr& d) {
    if (askedForVersions.insert(d->id).second) engine.SendDeviceCommand(d, LinkFrame::kVersion, 1, 1, nullptr, 0);
  };
  StartEngine(engine, loaded.inventory);
  // Each cycle polls and then sleeps for the period, so 3 cycles of 5 seconds take about 15 s. The
  // sleep after the last poll leaves time for replies to arrive before Stop.
  for (std::int64_t i = 0; i < cycles; ++i) {
    engine.Poll();
    std::this_thread::sleep_for(period);
  }
  engine.Stop();

  // Report is looked up by device id; a device that never reported a version word or
  // identification gets empty text in those columns.
  if (o.json) {
    auto list = nlohmann::json::array();
    for (const auto& d : devices) {
      const auto report = sink.Report(d->id);
      list.push_back({{"name", d->deviceName},
                      {"node", d->nodeName},
                      {"ip", FormatIpv4(d->ipAddress)},
                      {"port", d->port.load()},
                      {"online", d->isOnline()},
                      {"hardwareVersion", report.versionWord ? FormatHardwareVersion(*report.versionWord) : ""},
                      {"softwareVersion", report.versionWord ? FormatSoftwareVersion(*report.versionWord) : ""},
                      {"identificationCode", report.identificationCode.value_or("")}});
    }
    PrintJson(std::cout, {{"file", o.file}, {"cycles", cycles}, {"events", events}, {"devices", list}});
    return;
  }
  CliTable table{{"Device", "IP Address", "Port", "State", "Hardware", "Software", "Identification"}, {}};
  for (const auto& d : devices) {
    const auto report = sink.Report(d->id);
    table.rows.push_back({d->deviceName, FormatIpv4(d->ipAddress), std::to_string(d->port.load()),
                          d->isOnline() ? "online" : "offline",
                          report.versionWord ? FormatHardwareVersion(*report.versionWord) : "",
                          report.versionWord ? FormatSoftwareVersion(*report.versionWord) : "",
                          report.identificationCode.value_or("")});
  }
  table.Print(std::cout);
}

void Send(const LinkOptions& o) {
  // The command code must fit one byte. Codes from kPoll through kDeviceRestart are refused,
  // because the engine itself consumes their replies.
  const auto cmd = std::uint8_t(ParseCliInteger(o.cmd, "--cmd", 0, 255));
  if (cmd >= LinkFrame::kPoll && cmd <= LinkFrame::kDeviceRestart)
    throw CliError("command " + std::to_string(cmd) +
                   " is answered to the link engine itself, not to a page; use 'status' for liveness and versions");
  const auto payload = ParseCliHex(o.payload, "--payload");
  // The payload is checked against the engine's limit before anything is loaded or sent.
  if (payload.size() > LinkEngine::kMaxPayload)
    throw CliError("--payload is longer than " + std::to_string(LinkEngine::kMaxPayload) + " bytes");
  const auto timeout = ParseSeconds(o.timeout, "--timeout");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  const DevicePtr& device = link.device();
  const std::string& who = link.who();
  // WaitOnline and Exchange each get the full timeout, so send can wait up to twice --timeout.
  link.WaitOnline(timeout);
  const auto reply = link.Exchange(cmd, payload, timeout);
  const ReplyView view(reply.data(), reply.size());
  // Eight bytes hold "0x", four hex digits and the terminator.
  char type[8];
  std::snprintf(type, sizeof type, "0x%04X", view.typeCode());
  if (o.json) {
    PrintJson(std::cout, {{"device", device->deviceName},
                          {"typeCode", view.typeCode()},
                          {"segmentNumber", view.segmentNumber()},
                          {"segmentCount", view.segmentCount()},
                          {"command", view.command()},
                          {"payloadLength", view.declaredLength()},
                          {"payload", ToHex(view.payload())}});
    return;
  }
  // The declared length and the received size are printed side by side, so a short reply shows up
  // as, for example, "12 (8 received)".
  std::cout << "reply from " << who << '\n'
            << "type code:      " << type << '\n'
            << "segment:        " << int(view.segmentNumber()) << " of " << int(view.segmentCount()) << '\n'
            << "command:        " << int(view.command()) << '\n'
            << "payload length: " << view.declaredLength() << " (" << view.size() << " received)\n"
            << "payload:        " << FormatSpacedHex(view.payload().data(), view.size()) << '\n';
}

}  // namespace

// One options object serves both verbs; each verb registers only the fields it uses.
void RegisterLinkCommands(CLI::App& app) {
  auto o = std::make_shared<LinkOptions>();

  auto* status = app.add_subcommand("status", "Poll the devices of an inventory and report who answers");
  status->add_option("--inventory", o->file, "Inventory file")->required();
  status->add_option("--cycles", o->cycles, "Poll cycles (default 1)");
  status->add_option("--period", o->period, "Seconds between polls (default 5)");
  status->add_flag("--json", o->json, "Print JSON");
  status->callback([o] { Status(*o); });

  auto* send = app.add_subcommand("send", "Send one page command to a device and print its reply");
  AddDeviceOptions(send, o->file, o->device);
  send->add_option("--cmd", o->cmd, "Command code")->required();
  send->add_option("--payload", o->payload, "Payload bytes in hexadecimal");
  send->add_option("--timeout", o->timeout, "Seconds to wait for the device (default 5)");
  send->add_flag("--json", o->json, "Print JSON");
  send->callback([o] { Send(*o); });
}
