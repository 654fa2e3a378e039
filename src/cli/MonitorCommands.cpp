/*
 * Registers monitor asi and monitor pids, which read status pages of a multiplexer over a
 * CliDeviceLink. Both build a MonitoredDevice, which loads the inventory, resolves the device and
 * waits for it online. They then repeat --count reads one second apart through ReadPayload, which
 * refuses a reply that does not fit the page's WireLayout and exits with kShortReplyExit. The asi
 * verb decodes each reply into a WireRecord and tracks each output's lowest and highest bitrate
 * across polls. The pids verb turns each reply's bitmap into a list of present PIDs.
 */
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "wire/DecimalText.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

// "monitor asi" polls the output status the ASI monitor page shows, once a
// second; "monitor pids" reads the PID bitmap of the PID monitor page.
namespace {

namespace A = AsiMonitorStatus;
namespace P = PidMonitorBitmap;

// A device of this type is asked once per output, with a one-byte request, and is read with the
// A/B layout.
constexpr std::uint16_t kTwoOutputMultiplexer = 0x2102;
// The exit status used when a reply is too short for its layout, which sets it apart from other
// CliError failures.
constexpr int kShortReplyExit = 3;
constexpr auto kOnlineLimit = std::chrono::seconds(5);
constexpr auto kReplyLimit = std::chrono::seconds(5);
constexpr auto kPollPeriod = std::chrono::seconds(1);

struct MonitorOptions {
  std::string file, device, count = "1";
  bool json = false;
};

// The inventory and the link to the device, answering.
struct MonitoredDevice {
  // The link is emplaced only after loaded is filled, since it is built from loaded.inventory;
  // declaring loaded before link also means the link is destroyed first.
  explicit MonitoredDevice(const MonitorOptions& o) {
    LoadCliInventory(loaded, o.file, true);
    link.emplace(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
    link->WaitOnline(kOnlineLimit);
  }
  LoadedInventory loaded;
  std::optional<CliDeviceLink> link;
};

// CheckReplyFit is evaluated a second time only to build the refusal text. On success, the payload
// bytes are copied out of the reply.
std::vector<std::uint8_t> ReadPayload(CliDeviceLink& link, const WireLayout& layout, std::span<const std::uint8_t> request) {
  const auto reply = link.Exchange(layout.readCommand, request, kReplyLimit);
  const ReplyView view(reply.data(), reply.size());
  if (CheckReplyFit(layout, view) != ReplyFit::kFits)
    throw CliError(link.who() + " " + ReplyFitText(CheckReplyFit(layout, view), layout, view.size()), kShortReplyExit);
  return {view.payload().begin(), view.payload().end()};
}

// Bit i set gives the digit '1'+i, and a clear bit gives '-'. For example, bits 0b101 with four
// inputs give "1-3-".
std::string LockText(std::uint32_t bits) {
  std::string text;
  for (int i = 0; i < int(A::kInputCount); ++i) text += (bits >> i) & 1 ? char('1' + i) : '-';
  return text;
}

void MonitorAsi(const MonitorOptions& o) {
  const int count = int(ParseCliInteger(o.count, "--count", 1, 3600));
  MonitoredDevice monitored(o);
  CliDeviceLink& link = *monitored.link;
  const bool twoOutputs = link.device()->typeCode == kTwoOutputMultiplexer;
  const WireLayout& layout = twoOutputs ? A::ABLayout() : A::Layout();
  const int outputs = twoOutputs ? 2 : 1;
  CliTable table{{"Poll", "Output", "Programs", "Bitrate (Mbit/s)", "Min", "Max", "Locked inputs", "Lock bitrate"}, {}};
  auto json = nlohmann::json::array();
  // lowest starts at the largest uint32, so the first poll sets both the minimum and the maximum
  // to its own reading.
  std::vector<std::uint32_t> lowest(outputs, 0xFFFFFFFFu), highest(outputs, 0);
  for (int poll = 1; poll <= count; ++poll) {
    if (poll > 1) std::this_thread::sleep_for(kPollPeriod);
    for (int output = 0; output < outputs; ++output) {
      // The request byte is the output number counted from 1; a one-output device is sent an empty
      // payload instead.
      const std::uint8_t request[] = {std::uint8_t(output + 1)};
      const auto payload = ReadPayload(link, layout, twoOutputs ? std::span<const std::uint8_t>(request)
                                                                : std::span<const std::uint8_t>());
      const auto record = WireRecord::Decode(layout, std::span<const std::uint8_t>(payload));
      // The bitrate is in kbit/s and is shown in the Mbit/s column through FormatThousandths,
      // while JSON keeps the raw kbit/s.
      const std::uint32_t kbps = record->Get(A::kBitrate);
      lowest[output] = std::min(lowest[output], kbps);
      highest[output] = std::max(highest[output], kbps);
      // Outputs are named A and B on the two-output device, and "-" when there is only one.
      const std::string name = twoOutputs ? std::string(1, char('A' + output)) : "-";
      const std::uint32_t locks = record->Get(A::kLocked);
      char lockBitrate[8];
      std::snprintf(lockBitrate, sizeof lockBitrate, "%02x", record->Get(A::kLockBitrate));
      table.rows.push_back({std::to_string(poll), name, std::to_string(record->Get(A::kProgramCount)),
                            FormatThousandths(kbps), FormatThousandths(lowest[output]), FormatThousandths(highest[output]),
                            LockText(locks), lockBitrate});
      json.push_back({{"poll", poll},
                      {"output", name},
                      {"programs", record->Get(A::kProgramCount)},
                      {"bitrateKbps", kbps},
                      {"minKbps", lowest[output]},
                      {"maxKbps", highest[output]},
                      {"lockBits", locks},
                      {"lockBitrate", record->Get(A::kLockBitrate)}});
    }
  }
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"polls", json}});
    return;
  }
  std::cout << "from " << link.who() << '\n';
  table.Print(std::cout);
}

void MonitorPids(const MonitorOptions& o) {
  const int count = int(ParseCliInteger(o.count, "--count", 1, 3600));
  MonitoredDevice monitored(o);
  CliDeviceLink& link = *monitored.link;
  // A zero-filled request of the page's fixed request size.
  const std::uint8_t request[P::kRequestSize] = {};
  auto json = nlohmann::json::array();
  // The device line is printed once, before the loop, because each read prints its own table.
  if (!o.json) std::cout << "from " << link.who() << '\n';
  for (int read = 1; read <= count; ++read) {
    if (read > 1) std::this_thread::sleep_for(kPollPeriod);
    const auto payload = ReadPayload(link, P::Layout(), request);
    const auto pids = P::PresentPids(RecordBytesOfReply(P::Layout(), payload));
    if (o.json) {
      json.push_back({{"read", read}, {"pids", pids}});
      continue;
    }
    // The per-read heading appears only when there are several reads.
    if (count > 1) std::cout << "read " << read << ": " << pids.size() << " PIDs\n";
    CliTable table{{"Index", "PID"}, {}};
    for (std::size_t i = 0; i < pids.size(); ++i) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%x", pids[i]);
      table.rows.push_back({std::to_string(i + 1), hex});
    }
    table.Print(std::cout);
  }
  if (o.json) PrintJson(std::cout, {{"device", link.device()->deviceName}, {"reads", json}});
}

// Adds --count and --json on top of the global AddDeviceOptions, which the :: prefix selects to
// bind the file and device options.
void AddDeviceOptions(CLI::App* command, MonitorOptions& o, const char* countHelp) {
  ::AddDeviceOptions(command, o.file, o.device);
  command->add_option("--count", o.count, countHelp);
  command->add_flag("--json", o.json, "Print JSON");
}

}  // namespace

// The monitor command demands exactly one verb, and each verb gets its own shared options captured
// by its callback.
void RegisterMonitorCommands(CLI::App& app) {
  auto* monitor = app.add_subcommand("monitor", "Status monitors of the multiplexers: ASI output and present PIDs");
  monitor->require_subcommand(1);
  auto asi = std::make_shared<MonitorOptions>();
  auto* asiCommand = monitor->add_subcommand("asi", "Poll the output's program count, bitrate and input locks");
  AddDeviceOptions(asiCommand, *asi, "Polls, one a second (default 1)");
  asiCommand->callback([asi] { MonitorAsi(*asi); });
  auto pids = std::make_shared<MonitorOptions>();
  auto* pidsCommand = monitor->add_subcommand("pids", "List the PIDs present in the device's stream");
  AddDeviceOptions(pidsCommand, *pids, "Reads, one a second (default 1)");
  pidsCommand->callback([pids] { MonitorPids(*pids); });
}
