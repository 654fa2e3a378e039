// solmaran-devsim: serves an inventory's devices on loopback, or writes an
// inventory of simulated devices.
#include <signal.h>

#include <iostream>
#include <optional>

#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimInventory.h"
#include "sim/DemoSession.h"
#include "sim/PcapWriter.h"
#include "model/Ipv4Address.h"

namespace {

// Filled by CLI11 in main; Serve checks what the parser leaves open, the drop and duplicate
// shares, and turns the text fields into device answers and faults.
struct ServeOptions {
  std::string inventoryPath;
  double drop = 0.0;
  double duplicate = 0.0;
  bool hostile = false;
  // Used only when --hostile appears: main sets hostile from the option's count, so even a given
  // seed of 1 turns the fault on.
  std::uint64_t hostileSeed = 1;
  int delayMs = 0;
  bool corruptCrc = false;
  std::uint64_t seed = 1;
  std::vector<std::string> silent;
  // Empty keeps the identification code SimDeviceConfig starts with; otherwise it is parsed as
  // hex.
  std::string idCode;
  std::string softwareVersion = "1.0";
  std::string hardwareVersion = "1.0";
  int configDelayMs = 200;
  bool largeSegments = false;
  bool shortModulatorReply = false;
  std::string capturePath;
};

struct GenerateOptions {
  // Left at 0 without --generate; main picks the mode from the option's presence, not from this
  // value, and CLI11 keeps a given count within 1 to 0xFFFFFF.
  int count = 0;
  std::string type;
  std::string firstIp = "127.0.1.1";
  int port = 2009;
  std::string out;
  std::string node = "Simulated";
};

// "MAJOR.MINOR", each 0..255.
std::pair<std::uint8_t, std::uint8_t> ParseVersion(const std::string& text, std::string_view what) {
  // Splits at the first dot: "2.10" gives major 2 and minor 10, while "2" has no dot and throws
  // naming the option.
  const auto dot = text.find('.');
  if (dot == std::string::npos) throw CliError(std::string(what) + " must be MAJOR.MINOR, not \"" + text + "\"");
  return {std::uint8_t(ParseCliInteger(text.substr(0, dot), what, 0, 255)),
          std::uint8_t(ParseCliInteger(text.substr(dot + 1), what, 0, 255))};
}

// The --capture file, or null when none is asked for.
std::shared_ptr<PcapWriter> OpenCapture(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string error;
  std::shared_ptr<PcapWriter> writer = PcapWriter::Create(path, &error);
  // Create signals failure by a null writer and fills error, which becomes the message.
  if (!writer) throw CliError(error);
  return writer;
}

// Blocked before the simulator's thread exists, so only the main thread takes
// them, with sigwait: SIGINT and SIGTERM end the program, SIGUSR1 makes every
// device that has been spoken to send its restart notice.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);
  return set;
}

void Serve(const ServeOptions& o) {
  // Both shares are checked before the inventory is loaded, so a bad value fails before any file
  // is read.
  if (o.drop < 0.0 || o.drop > 1.0) throw CliError("--drop must lie between 0 and 1");
  if (o.duplicate < 0.0 || o.duplicate > 1.0) throw CliError("--duplicate must lie between 0 and 1");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.inventoryPath, true);
  if (loaded.recordsSkipped > 0)
    std::cerr << "warning: " << loaded.recordsSkipped << " record(s) with an unknown type code or no node name are not served\n";

  SimDeviceConfig answers;
  if (!o.idCode.empty()) answers.identificationCode = ParseCliHex(o.idCode, "--id-code");
  const auto [swMajor, swMinor] = ParseVersion(o.softwareVersion, "--sw-version");
  const auto [hwMajor, hwMinor] = ParseVersion(o.hardwareVersion, "--hw-version");
  // Four version bytes: software major and minor, then hardware major and minor.
  answers.version = {swMajor, swMinor, hwMajor, hwMinor};
  answers.configOperationDelay = std::chrono::milliseconds(o.configDelayMs);
  if (o.largeSegments) answers.transfer = SimTransferLayout::LargeSegments();
  answers.shortModulatorReply = o.shortModulatorReply;

  std::vector<DevicePtr> silent;
  // Names are resolved before the simulator starts, so every --silent device is known before
  // anything is served.
  for (const auto& name : o.silent) silent.push_back(ResolveCliDevice(loaded.inventory, name));

  DeviceSimulator simulator;
  SimFaults faults{o.drop, std::chrono::milliseconds(o.delayMs), o.corruptCrc, o.seed};
  faults.duplicateFraction = o.duplicate;
  // The hostile seed replaces --seed for the whole fault set, so with --hostile the drop and
  // duplicate decisions follow it too.
  if (o.hostile) {
    faults.hostile = true;
    faults.seed = o.hostileSeed;
  }
  simulator.SetFaultsForAll(faults);
  simulator.SetCapture(OpenCapture(o.capturePath));
  const SimServeResult served = ServeInventory(simulator, loaded.inventory, answers);
  // One device outside loopback refuses the whole run, even when others could be served; each
  // refused entry is listed on its own line.
  if (!served.refused.empty()) {
    std::string list;
    for (const auto& r : served.refused) list += "\n  " + r;
    throw CliError("solmaran-devsim serves loopback addresses only (127.0.0.1 to 127.255.255.254); " +
                   std::to_string(served.refused.size()) + " device(s) of " + o.inventoryPath + " lie outside:" + list);
  }
  for (const auto& s : served.skipped) std::cerr << "warning: not served: " << s << '\n';
  if (served.served.empty()) throw CliError("no device of " + o.inventoryPath + " can be served");
  // Matched by the inventory's device pointer; each --silent node is compared with every served
  // device.
  for (const auto& node : silent)
    for (const auto& [device, sim] : served.served)
      if (device == node) sim->SetSilent(true);

  const sigset_t handled = HandledSignals();
  // Set before Start: a thread starts with its creator's mask, so setting it later would leave the
  // simulator's thread open to these signals.
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  std::string error;
  if (!simulator.Start(&error)) throw CliError(error);
  std::cout << "serving " << served.served.size() << " device(s) of " << o.inventoryPath
            << "; SIGUSR1 sends restart notices, interrupt to stop" << std::endl;
  // SIGUSR1 keeps the loop going; SIGINT or SIGTERM, or a failing sigwait, ends it and stops the
  // simulator.
  for (int signal = 0; sigwait(&handled, &signal) == 0 && signal == SIGUSR1;) {
    int sent = 0;
    // The results are summed into the count printed below.
    for (const auto& [device, sim] : served.served) sent += simulator.SendRestartNotice(sim->id());
    std::cout << "restart notice from " << sent << " device(s)" << std::endl;
  }
  simulator.Stop();
  // Totals are summed over the served devices after Stop, from each device's counters snapshot.
  std::uint64_t requests = 0, replies = 0;
  for (const auto& [device, sim] : served.served) {
    const auto c = sim->counters();
    requests += c.framesReceived;
    replies += c.repliesSent;
  }
  std::cout << "stopped: " << requests << " request(s), " << replies << " reply(ies)" << std::endl;
}

// The desktop's demo head-end without the desktop: for a machine with no
// display, or for trying the command-line tool.
void ServeDemo(const std::string& capturePath) {
  // Opened before the demo starts, so a bad capture path fails before anything is served.
  const auto capture = OpenCapture(capturePath);
  const sigset_t handled = HandledSignals();
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  std::string error;
  auto demo = StartDemo(&error);
  if (!demo) throw CliError(error);
  demo->simulator().SetCapture(capture);
  std::size_t served = 0;
  for (const auto& d : demo->devices()) served += d.served;
  // The first device's port stands for all; with no devices the usual demo port is reported.
  const std::uint16_t port = demo->devices().empty() ? kDemoDevicePort : demo->devices().front().port;
  std::cout << "serving the demo head-end on UDP port " << port;
  // A second demo cannot have the usual port; whoever scripts against this
  // one must know where it answers.
  if (port != kDemoDevicePort) std::cout << " (port " << kDemoDevicePort << " is taken)";
  std::cout << ": " << served << " of " << demo->devices().size() << " device(s) answer; inventory "
            << demo->inventoryPath() << " lists them with that port\ninterrupt to stop" << std::endl;
  int signal = 0;
  // SIGUSR1 is taken and ignored here; only SIGINT, SIGTERM or a sigwait failure end the demo.
  while (sigwait(&handled, &signal) == 0 && signal == SIGUSR1) {
  }
}

void Generate(const GenerateOptions& o) {
  SimInventoryPlan plan;
  plan.count = o.count;
  plan.typeCode = ParseCliDeviceType(o.type);
  const auto first = ParseIpv4(o.firstIp);
  if (!first) throw CliError("--first-ip \"" + o.firstIp + "\" is not a dotted IPv4 address");
  plan.firstAddress = *first;
  // The cast keeps the value, since CLI11 holds --port to 1..65535.
  plan.port = std::uint16_t(o.port);
  plan.nodeName = o.node;
  Inventory inventory;
  std::string error;
  if (!GenerateSimInventory(inventory, plan, &error)) throw CliError(error);
  SaveCliInventory(inventory, o.out);
  std::cout << "wrote " << plan.count << " device(s) to " << o.out << ": " << FormatIpv4(plan.firstAddress)
            << " to " << FormatIpv4(plan.firstAddress + std::uint32_t(plan.count - 1)) << ", port " << plan.port
            << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  // Three modes share one parser: serve an inventory, serve the demo, or generate an inventory; of
  // the serve options, only --capture reaches the demo.
  CLI::App app{"Simulated head-end devices on loopback addresses", "solmaran-devsim"};
  ServeOptions serve;
  GenerateOptions generate;
  auto* inventory = app.add_option("--inventory", serve.inventoryPath, "Serve every device of this inventory file");
  auto* count = app.add_option("--generate", generate.count, "Write an inventory of N simulated devices")
                    ->check(CLI::Range(1, 0xFFFFFF));
  bool demoWanted = false;
  auto* demo = app.add_flag("--demo", demoWanted, "Serve the demo head-end (its inventory is written to a temporary folder)");
  // Together with the next line the three mode options exclude each other, so CLI11 rejects any
  // two given at once.
  inventory->excludes(count);
  demo->excludes(inventory)->excludes(count);
  app.add_option("--drop", serve.drop, "Share of replies lost, 0 to 1");
  app.add_option("--delay-ms", serve.delayMs, "Delay every reply by this many milliseconds")->check(CLI::Range(0, 600000));
  app.add_flag("--corrupt-crc", serve.corruptCrc, "Send every reply with a wrong CRC");
  app.add_option("--seed", serve.seed, "Seed of the drop and duplicate decisions");
  app.add_option("--duplicate", serve.duplicate, "Share of replies sent twice, 0 to 1");
  // Kept as a pointer so hostile can be set from whether the option was given at all.
  auto* hostile = app.add_option("--hostile", serve.hostileSeed,
                                 "Misbehave from this seed: duplicated, stale and stray replies, length fields "
                                 "that lie, short datagrams and wrong type codes around every reply");
  app.add_option("--silent", serve.silent, "Device (NAME or ADDRESS:PORT) that answers nothing; repeatable");
  app.add_option("--id-code", serve.idCode, "Identification code the devices send with their poll replies (hex)");
  app.add_option("--sw-version", serve.softwareVersion, "Software version MAJOR.MINOR");
  app.add_option("--hw-version", serve.hardwareVersion, "Hardware version MAJOR.MINOR");
  app.add_option("--config-delay-ms", serve.configDelayMs, "Time a save, reload or reset takes")->check(CLI::Range(0, 600000));
  app.add_flag("--large-segments", serve.largeSegments, "Numbered import blocks and 175 large export segments");
  app.add_flag("--short-modulator-reply", serve.shortModulatorReply,
               "QAM and QPSK modulators answer the settings read in the 32-byte form (no TS ID, NET. ID)");
  app.add_option("--capture", serve.capturePath,
                 "Write every datagram received and sent to this pcap file (IPv4/UDP on loopback)");
  auto* type = app.add_option("--type", generate.type, "Device type of the generated devices: NAME or 0xCODE");
  app.add_option("--first-ip", generate.firstIp, "Address of the first generated device");
  app.add_option("--port", generate.port, "UDP port of the generated devices")->check(CLI::Range(1, 65535));
  auto* out = app.add_option("--out", generate.out, "Inventory file to write");
  app.add_option("--node", generate.node, "Frequency node of the generated devices");
  // --generate without --type or --out fails in parsing.
  count->needs(type)->needs(out);
  try {
    app.parse(argc, argv);
    serve.hostile = hostile->count() > 0;
    // Parsing alone does not demand a mode, so the check happens here.
    if (!*inventory && !*count && !*demo)
      throw CliError("give --inventory FILE to serve, --demo, or --generate N to write an inventory");
    // The exclusions leave at most one mode set; demo is tested first.
    if (*demo)
      ServeDemo(serve.capturePath);
    else if (*count)
      Generate(generate);
    else
      Serve(serve);
  } catch (const CLI::ParseError& e) {
    // CLI11's exit prints the help or the parse error and returns the matching exit code.
    return app.exit(e);
  } catch (const std::exception& e) {
    // Every other failure, CliError included, ends with status 1 after its message.
    std::cerr << "error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
