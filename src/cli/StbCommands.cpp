// solmaran-cli stb: the STB IR controller's key map files (".ir") and the
// device's key codes, delays and sequences.
#include <chrono>
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "pages/stb/CIniFile.h"
#include "pages/stb/StbBlocks.h"
#include "pages/stb/StbSettings.h"

namespace {

namespace B = StbBlocks;

// Seconds Connect waits for the device to come online.
constexpr auto kOnlineLimit = std::chrono::seconds(10);
// Seconds each request may wait for its reply.
constexpr auto kReplyLimit = std::chrono::seconds(15);
// Type code a device must carry before any stb command talks to it.
constexpr std::uint16_t kStbController = 0x7201;

struct StbOptions {
  std::string file, out, in, inventory, device, action;
  int stb = 0;
};

// Load errors are thrown as they are. Parse errors are prefixed with the file path.
StbSettings ReadKeyMap(const std::string& path) {
  CIniFile file(path);
  std::string error;
  if (!file.Load(&error)) throw CliError(error);
  const auto settings = StbSettings::ReadFrom(file, &error);
  if (!settings) throw CliError(path + ": " + error);
  return *settings;
}

void Check(const StbOptions& o) {
  const StbSettings s = ReadKeyMap(o.file);
  int taught = 0;
  // A nonzero key code counts as taught.
  for (std::uint32_t code : s.keyCodes) taught += code != 0;
  std::cout << o.file << ": " << taught << " keys taught, public sequence of " << s.publicNames.size() << " keys, "
            << s.individual.size() << " individual sequences; no faults\n";
}

// The link is built from loaded.inventory, so the caller's LoadedInventory must outlive the
// returned link. Devices of other types are rejected before any wait.
std::unique_ptr<CliDeviceLink> Connect(const StbOptions& o, LoadedInventory& loaded) {
  LoadCliInventory(loaded, o.inventory, true);
  auto link = std::make_unique<CliDeviceLink>(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  if (link->device()->typeCode != kStbController)
    throw CliError(DescribeDevice(*link->device()) + " is not an STB IR controller.");
  link->WaitOnline(kOnlineLimit);
  return link;
}

void Read(const StbOptions& o) {
  LoadedInventory loaded;
  auto link = Connect(o, loaded);
  // Reads the public block first, then individual-sequence parts 1 and 2.
  const auto publicFrame = link->Exchange(B::kPublicRead, B::PublicRequestBytes(), kReplyLimit);
  const auto block = WireRecord::Decode(B::PublicLayout(), ReplyView(publicFrame.data(), publicFrame.size()));
  if (!block) throw CliError(link->who() + " sent a public block shorter than 196 bytes.");
  std::optional<WireRecord> parts[2];
  for (std::uint8_t part = 1; part <= 2; ++part) {
    const auto frame = link->Exchange(B::kPartRead, B::PartRequest(part), kReplyLimit);
    const ReplyView view(frame.data(), frame.size());
    parts[part - 1] = WireRecord::Decode(B::PartLayout(), view);
    // Each part's reply must decode and must echo the requested part number in its first byte.
    if (!parts[part - 1] || view.u8(0) != part)
      throw CliError(link->who() + " sent no usable part " + std::to_string(part) + " of the individual sequences.");
  }
  CIniFile file(o.out);
  StbSettings::FromBlocks(*block, parts[0], parts[1]).WriteTo(file);
  std::string error;
  if (!file.Save(&error)) throw CliError(error);
  std::cout << o.out << ": key map of " << DescribeDevice(*link->device()) << '\n';
}

void Write(const StbOptions& o) {
  const StbSettings s = ReadKeyMap(o.in);
  std::string error;
  const auto block = s.PublicBlock(&error);
  // Each step runs only if the previous one succeeded, so error holds the first failure's message,
  // and part2 is empty if any step failed.
  const auto part1 = block ? s.Part(1, &error) : std::nullopt;
  const auto part2 = part1 ? s.Part(2, &error) : std::nullopt;
  if (!part2) throw CliError(o.in + ": " + error);
  LoadedInventory loaded;
  // The file is fully checked before connecting, so an invalid key map never reaches the device.
  auto link = Connect(o, loaded);
  link->Exchange(B::kPublicWrite, block->Encode(), kReplyLimit);
  link->Exchange(B::kPartWrite, part1->Encode(), kReplyLimit);
  link->Exchange(B::kPartWrite, part2->Encode(), kReplyLimit);
  std::cout << DescribeDevice(*link->device()) << ": key map written from " << o.in << '\n';
}

void Key(const StbOptions& o) {
  // The range is 1 to kStbCount, while the message names 64.
  if (o.stb < 1 || o.stb > int(B::kStbCount)) throw CliError("--stb must be between 1 and 64.");
  constexpr std::pair<const char*, std::uint8_t> kActions[] = {{"setone", 1}, {"vol+", 2}, {"vol-", 3}};
  std::uint8_t action = 0;
  // Names are matched exactly and case-sensitively, so "SetOne" is rejected. Action 0 stays as the
  // not-found value.
  for (const auto& [name, value] : kActions)
    if (o.action == name) action = value;
  if (action == 0) throw CliError("The action must be setone, vol+ or vol-.");
  LoadedInventory loaded;
  auto link = Connect(o, loaded);
  // The payload is the zero-based STB index followed by the action code. For example, --stb 5 vol-
  // sends {4, 3}.
  const std::uint8_t payload[] = {std::uint8_t(o.stb - 1), action};
  link->Exchange(B::kControl, payload, kReplyLimit);
  std::cout << DescribeDevice(*link->device()) << ": STB " << o.stb << ' ' << o.action << '\n';
}

}  // namespace

void RegisterStbCommands(CLI::App& app) {
  auto* stb = app.add_subcommand("stb", "STB IR controller key map files and devices");
  stb->require_subcommand(1);
  // All four subcommands share one options struct. require_subcommand(1) lets only one of them
  // run, so no fields clash.
  auto o = std::make_shared<StbOptions>();
  auto* check = stb->add_subcommand("check", "Check a key map file: names, sequence lengths, delays, STB numbers");
  check->add_option("FILE", o->file, "Key map file (.ir)")->required();
  check->callback([o] { Check(*o); });
  const auto device = [o](CLI::App* cmd) {
    AddDeviceOptions(cmd, o->inventory, o->device);
  };
  auto* read = stb->add_subcommand("read", "Read a controller's key map into a file");
  device(read);
  read->add_option("--out", o->out, "File to write")->required();
  read->callback([o] { Read(*o); });
  auto* write = stb->add_subcommand("write", "Write a key map file to a controller");
  device(write);
  write->add_option("--in", o->in, "Key map file")->required();
  write->callback([o] { Write(*o); });
  auto* key = stb->add_subcommand("key", "SetOne, Vol+ or Vol- on one set-top box");
  device(key);
  key->add_option("--stb", o->stb, "STB number 1-64")->required();
  key->add_option("ACTION", o->action, "setone, vol+ or vol-")->required();
  key->callback([o] { Key(*o); });
}
