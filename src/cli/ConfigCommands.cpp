/*
 * Adds the config subcommands. Save, reload and factory reset send one operation byte to a device;
 * export and import run as transfers through CliTransferHost; backup exports every online device
 * of an inventory, optionally into dated, rotated folders. The single-device commands load the
 * inventory, resolve the device into a CliDeviceLink and call WaitOnline before any traffic.
 * Failures leave as CliError, with timeouts and incomplete backups carrying their own exit codes.
 * All subcommands bind into one shared ConfigOptions, since exactly one of them runs per
 * invocation.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "cli/BackupRotation.h"
#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/CliTransferHost.h"
#include "link/LinkFrame.h"
#include "transfer/ConfigFile.h"
#include "transfer/ExportTransfer.h"
#include "transfer/ImportTransfer.h"
#include "model/DeviceRecord.h"
#include "model/EventLogFile.h"
#include "model/Ipv4Address.h"

namespace {

// Used both by the single-device WaitOnline calls and by the backup's PollAll over every device.
constexpr auto kOnlineLimit = std::chrono::seconds(5);

struct ConfigOptions {
  // These are plain strings, so an unset --keep stays empty and can be told apart from a number.
  std::string file, device, out, in, dir, keep;
};

// Save to flash, reload from flash, factory reset: command 3 with the
// operation byte; the device's completion ends it.
struct ConfigOperation {
  const char* name;
  // This is the single payload byte of the operation command; the dissector's OPERATIONS table
  // names the same values 1 to 3.
  std::uint8_t code;
  // startEvent is printed once the frame is queued, and doneEvent once the completion arrives.
  const char* startEvent;
  const char* doneEvent;
  const char* help;
};
constexpr ConfigOperation kConfigOperations[] = {
    {"save", 1, "Save config ...", "Save config succeed!", "Save a device's configuration to flash"},
    {"reload", 2, "Reload config form flash ...", "Reload config succeed!",
     "Reload a device's configuration from flash (unsaved changes are lost)"},
    {"reset", 3, "Reset to factory default ...", "Reset to factory default succeed!",
     "Reset a device's configuration to the factory default"},
};
// The refusal text in RunOperation spells out 45 s, so the two values change together.
constexpr auto kConfigOperationLimit = std::chrono::seconds(45);
constexpr std::string_view kOperationTimeout = "Operation timeout";

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// Exports the link's current device into `path`; the message on failure.
std::optional<std::string> ExportDevice(CliDeviceLink& link, const std::string& path, bool quiet) {
  CliTransferHost host(link, std::cout, StdoutIsTerminal(), quiet);
  ExportTransfer transfer(host, DeviceRecord::FromDevice(*link.device()));
  if (!transfer.Start(path)) return link.who() + " is offline or its export could not be started";
  host.Run(transfer);
  // lastMessage is the text the transfer last asked to show, which describes why it stopped.
  if (!transfer.finished()) return host.lastMessage().empty() ? "export did not finish" : host.lastMessage();
  return std::nullopt;
}

void ExportConfig(const ConfigOptions& o) {
  if (o.out.empty()) throw CliError("--out names no file");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  // The outcome of WaitOnline is not checked here; an offline device makes ExportDevice's Start
  // fail with its own message.
  link.WaitOnline(kOnlineLimit);
  if (auto failure = ExportDevice(link, o.out, false)) throw CliError(*failure);
  std::cout << "exported " << link.who() << " to " << o.out << '\n';
}

void ImportConfig(const ConfigOptions& o) {
  if (o.in.empty()) throw CliError("--in names no file");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  // Refuse a wrong file before the device's flash is erased.
  const auto read = ConfigFile::Read(o.in);
  if (!read.ok) throw CliError(read.message);
  const std::vector<std::uint8_t>& file = read.bytes;
  if (const auto check = ConfigFile::Validate(file, link.device()->typeCode); !check.ok)
    throw CliError(check.message);
  link.WaitOnline(kOnlineLimit);

  CliTransferHost host(link, std::cout, StdoutIsTerminal(), false);
  // One transfer object does both steps. The erase must finish first, which shows as
  // importEnabled, and only then is StartImport called.
  ImportTransfer transfer(host, link.device()->typeCode);
  if (!transfer.StartErase()) throw CliError(link.who() + " is offline");
  host.Run(transfer);
  if (!transfer.display().importEnabled)
    throw CliError("erase did not finish: " + (host.lastMessage().empty() ? "no reply" : host.lastMessage()),
                   CliDeviceLink::kTimeoutExit);
  if (!transfer.StartImport(file)) throw CliError(host.lastMessage().empty() ? "import not started" : host.lastMessage());
  host.Run(transfer);
  // A finished import is recognised by the display's cancel text reading "Close"; any other text
  // means the import stopped early.
  if (transfer.display().cancelText != "Close")
    throw CliError("import did not finish: " + host.lastMessage(), CliDeviceLink::kTimeoutExit);
  std::cout << "imported " << o.in << " into " << link.who() << '\n';
}

void RunOperation(const ConfigOperation& op, const ConfigOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  const std::string& name = link.device()->deviceName;
  link.device()->busy = 1;  // no polls while the device works
  // The sink is told to expect a completion before the frame is sent, so a completion that arrives
  // right after the send is not missed.
  link.sink().AwaitConfigOperation();
  const std::uint8_t payload[] = {op.code};
  if (const SendResult sent = link.Send(LinkFrame::kConfigOperation, 1, 1, payload); !sent.queued())
    throw CliError("command not sent to " + link.who() + ": " + std::string(sent.Refusal()));
  std::cout << name << ": " << op.startEvent << std::endl;
  const auto ended = link.sink().WaitConfigOperation(CliDeviceLink::Clock::now() + kConfigOperationLimit);
  // busy is cleared on both outcomes, so polling resumes before any error is thrown.
  link.device()->busy = 0;
  if (!ended) {
    std::cout << name << ": " << kOperationTimeout << '\n';
    throw CliError(link.who() + " did not report the end of the operation within 45 s", CliDeviceLink::kTimeoutExit);
  }
  std::cout << name << ": " << op.doneEvent << '\n';
}

// Exit codes of `config backup` for a scheduler: 0 every device that
// answered was exported; 3 some of them failed; 4 no device answered. 1 means
// the backup could not run at all (inventory or folder unusable).
constexpr int kBackupIncompleteExit = 3;
constexpr int kBackupNothingExit = 4;

// A new dated folder under `parent`, never one that exists already.
std::filesystem::path CreateDatedFolder(const std::filesystem::path& parent) {
  // The search tries the base name, then base-2 up to base-999. create_directory reports an
  // existing folder as false without an error, which moves on to the next suffix, while a real
  // error stops the search.
  const std::string base = BackupFolderName(LocalTimeNow());
  for (int run = 1; run < 1000; ++run) {
    const auto path = parent / (run == 1 ? base : base + "-" + std::to_string(run));
    std::error_code ec;
    if (std::filesystem::create_directory(path, ec)) return path;
    if (ec) break;
  }
  throw CliError("cannot create a dated folder in " + parent.string());
}

// Removes the oldest dated folders beyond `keep`; the names removed.
std::vector<std::string> PruneBackups(const std::filesystem::path& parent, std::size_t keep,
                                      const std::string& current) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec))
    if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  std::vector<std::string> removed;
  // BackupFoldersToRemove decides which folders go, given the current one. A folder that cannot be
  // removed is reported and left out of the result.
  for (const auto& name : BackupFoldersToRemove(names, keep, current)) {
    std::filesystem::remove_all(parent / name, ec);
    if (ec)
      std::cout << "cannot remove " << (parent / name).string() << ": " << ec.message() << '\n';
    else
      removed.push_back(name);
  }
  return removed;
}

void BackupConfigs(const ConfigOptions& o) {
  // Without --keep, keep is 0, and files go straight into --dir with no dated folder and no
  // rotation.
  const auto keep = o.keep.empty() ? 0 : std::size_t(ParseCliInteger(o.keep, "--keep", 1, 100000));
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  const auto& devices = loaded.inventory.devices();
  if (devices.empty()) throw CliError(o.file + " holds no devices");
  std::error_code ec;
  std::filesystem::create_directories(o.dir, ec);
  // The error from create_directories is ignored; only whether the path ends up being a directory
  // counts.
  if (!std::filesystem::is_directory(o.dir)) throw CliError("cannot use " + o.dir + " as the backup folder");
  const std::filesystem::path folder = keep ? CreateDatedFolder(o.dir) : std::filesystem::path(o.dir);

  // One link serves every device. It starts on the first device, PollAll is given the whole
  // inventory once, and Use switches the current device before each export.
  CliDeviceLink link(loaded.inventory, devices.front());
  link.PollAll(loaded.inventory, kOnlineLimit);
  std::set<std::string> used;
  int failed = 0, exported = 0, offline = 0;
  for (const auto& device : devices) {
    link.Use(device);
    if (!device->isOnline()) {
      ++offline;
      std::cout << link.who() << ": offline, skipped\n";
      continue;
    }
    std::string name = ConfigFile::DefaultFileName(device->deviceName, device->typeCode);
    // Two devices of one name and type would overwrite each other's file.
    if (!used.insert(name).second) {
      name = ConfigFile::DefaultFileName(device->deviceName + "-" + FormatIpv4(device->ipAddress) + "-" +
                                             std::to_string(device->port.load()),
                                         device->typeCode);
      used.insert(name);
    }
    const std::string path = (folder / name).string();
    // The export runs quiet, so only the per-device result lines and the summary reach a
    // scheduler's log.
    if (auto failure = ExportDevice(link, path, true)) {
      ++failed;
      std::cout << link.who() << ": FAILED: " << *failure << '\n';
    } else {
      ++exported;
      std::cout << link.who() << ": exported to " << path << '\n';
    }
  }
  std::string rotation;
  // Old folders are pruned only after a complete run. When nothing was exported, the new dated
  // folder is removed instead, and a partial run leaves rotation alone.
  if (keep && exported > 0 && failed == 0) {
    const auto removed = PruneBackups(o.dir, keep, folder.filename().string());
    rotation = "; " + std::to_string(removed.size()) + " old folder(s) removed, keeping " + std::to_string(keep);
  } else if (keep && exported == 0) {
    std::filesystem::remove(folder, ec);  // empty: nothing to keep from this run
    rotation = "; no folder kept, none removed";
  } else if (keep) {
    rotation = "; old folders kept because the run is incomplete";
  }
  // One line a scheduler's log shows, always the last one.
  std::cout << "backup: " << exported << " exported, " << failed << " failed, " << offline << " offline of "
            << devices.size() << " device(s)" << (exported ? " into " + folder.string() : std::string()) << rotation
            << std::endl;
  // Failures take precedence over an empty run: with 2 failed and 0 exported, the exit code is 3,
  // not 4. Offline devices do not fail a run as long as at least one device was exported.
  if (failed)
    throw CliError(std::to_string(failed) + " of " + std::to_string(devices.size()) + " devices failed",
                   kBackupIncompleteExit);
  if (exported == 0) throw CliError("no device answered: nothing backed up", kBackupNothingExit);
}

}  // namespace

void RegisterConfigCommands(CLI::App& app) {
  auto* config = app.add_subcommand("config", "Export, import and back up device configurations");
  config->require_subcommand(1);
  // The callbacks share this object, so it outlives this function; CLI11 writes the parsed options
  // into its fields before the chosen callback runs.
  auto o = std::make_shared<ConfigOptions>();

  for (const auto& op : kConfigOperations) {
    auto* cmd = config->add_subcommand(op.name, op.help);
    AddDeviceOptions(cmd, o->file, o->device);
    cmd->callback([o, &op] { RunOperation(op, *o); });
  }

  auto* exp = config->add_subcommand("export", "Copy a device's configuration into a file");
  AddDeviceOptions(exp, o->file, o->device);
  exp->add_option("--out", o->out, "Configuration file to write")->required();
  exp->callback([o] { ExportConfig(*o); });

  auto* imp = config->add_subcommand("import", "Erase a device's configuration and write a file into it");
  AddDeviceOptions(imp, o->file, o->device);
  imp->add_option("--in", o->in, "Configuration file to read")->required();
  imp->callback([o] { ImportConfig(*o); });

  auto* backup = config->add_subcommand("backup", "Export every online device into a folder");
  // backup names no single device, so it adds --inventory itself instead of calling
  // AddDeviceOptions.
  backup->add_option("--inventory", o->file, "Inventory file")->required();
  backup->add_option("--dir", o->dir, "Folder for the files")->required();
  backup->add_option("--keep", o->keep,
                     "Write each run into a dated folder under --dir and keep only the newest N such folders");
  backup->callback([o] { BackupConfigs(*o); });
}
