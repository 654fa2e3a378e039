// solmaran-cli ac: access-criteria list files (".ac") and the AC tables of
// the scrambler devices.
#include <chrono>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "model/AtomicFile.h"
#include "model/DeviceCatalogue.h"
#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/AcListFile.h"
#include "pages/scrambler/SasAcTable.h"
#include "wire/HexText.h"

namespace {

// Connect allows this long for the device to answer a poll; after that WaitOnline throws with exit
// code 2. Each single exchange gets kReplyLimit instead.
constexpr auto kOnlineLimit = std::chrono::seconds(10);
constexpr auto kReplyLimit = std::chrono::seconds(20);
// Pull compares the device's type code with kAsiScrambler to choose command 0x22; every other
// device is sent 0x50.
constexpr std::uint16_t kAsiScrambler = 0x3101;
constexpr std::uint16_t kQamScrambler = 0x3102;
// The devices whose scrambler tab keeps SAS tables, sent on their own with
// 0x51: those the catalogue gives the SAS scrambler page.
bool IsSasDevice(std::uint16_t typeCode) { return PageParameterOf(typeCode, "Cqam4_sas").has_value(); }

// A single instance is shared by all five ac subcommands through a shared_ptr. CLI11 fills it
// before the chosen callback runs. `cas` is 1-based as typed; each command converts it to the
// device's own numbering.
struct AcOptions {
  std::string file, out, in, inventory, device;
  int cas = 1;
  bool json = false;
};

// ReadFileBytes yields either the file's bytes or an error message; the message is rethrown as a
// CliError so the command stops.
std::vector<std::uint8_t> ReadListFile(const std::string& path) {
  auto read = AcListFile::ReadFileBytes(path);
  if (auto* message = std::get_if<std::string>(&read)) throw CliError(*message);
  return std::get<std::vector<std::uint8_t>>(read);
}

// The same variant pattern: a parse message becomes a CliError, otherwise the decoded layout and
// tables are returned.
AcListFile::Contents ReadContents(const std::vector<std::uint8_t>& bytes) {
  auto read = AcListFile::Read(bytes);
  if (auto* message = std::get_if<std::string>(&read)) throw CliError(*message);
  return std::get<AcListFile::Contents>(read);
}

// The file is written through WriteFileAtomically; when that fails, its error text becomes the
// CliError.
void WriteOut(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) throw CliError(error);
}

// Entries decoded before a fault are still listed. The JSON "fault" is null only when decoding
// reached the end; otherwise it gives the byte offset and text where decoding stopped.
void List(const AcOptions& o) {
  const auto bytes = ReadListFile(o.file);
  const AcListFile::Contents c = ReadContents(bytes);
  const AcTableContents entries = c.Entries();
  if (o.json) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < entries.entries.size(); ++i) {
      const AcEntry& e = entries.entries[i];
      list.push_back({{"index", i},
                      {"name", AcNameText(e.name)},
                      {"data", BytesToHexText(e.data.data(), e.data.size())},
                      {"ecmId", e.ecmId}});
    }
    nlohmann::json out = {{"file", o.file}, {"size", bytes.size()}, {"layout", AcListFile::FormName(c.form)},
                          {"entries", list}};
    out["fault"] = entries.fault ? nlohmann::json{{"offset", entries.fault->offset}, {"text", entries.fault->text}}
                                 : nlohmann::json(nullptr);
    PrintJson(std::cout, out);
    return;
  }
  std::cout << o.file << ": " << AcListFile::FormName(c.form) << ", " << entries.entries.size() << " entries\n";
  CliTable table{{"AC index", "name", "data", "ECM ID"}, {}};
  for (std::size_t i = 0; i < entries.entries.size(); ++i) {
    const AcEntry& e = entries.entries[i];
    char id[8];
    // The ECM ID is printed in lowercase hex, e.g. "0x1f"; snprintf never writes past the 8-byte
    // buffer.
    std::snprintf(id, sizeof id, "0x%x", unsigned(e.ecmId));
    table.rows.push_back({std::to_string(i), AcNameText(e.name), BytesToHexText(e.data.data(), e.data.size()), id});
  }
  table.Print(std::cout);
  if (entries.fault)
    std::cout << "stopped at byte " << entries.fault->offset << ": " << entries.fault->text << '\n';
}

// Prints every fault with its byte offset and then throws, so any fault gives a failing exit
// status. "no faults" is printed only for an empty list.
void Check(const AcOptions& o) {
  const auto bytes = ReadListFile(o.file);
  const auto faults = AcListFile::Check(bytes);
  for (const AcFault& f : faults) std::cout << o.file << ": byte " << f.offset << ": " << f.text << '\n';
  if (!faults.empty()) throw CliError(std::to_string(faults.size()) + " fault(s) in " + o.file);
  std::cout << o.file << ": no faults\n";
}

// Whatever form the file has, its AC and ECM tables are rewritten in the standard kSize-byte form.
void Convert(const AcOptions& o) {
  const AcListFile::Contents c = ReadContents(ReadListFile(o.file));
  WriteOut(o.out, AcListFile::Write(c.acTable, c.ecmTable));
  std::cout << o.out << ": " << AcListFile::kSize << " bytes written from the " << AcListFile::FormName(c.form)
            << " form\n";
}

void CheckCas(const AcOptions& o) {
  // --cas counts CAS 1 to 4 for every device; Pull and Push shift it to each device's own base.
  if (o.cas < 1 || o.cas > 4) throw CliError("--cas must be between 1 and 4.");
}

// Loads the inventory into the caller's LoadedInventory and resolves --device in it. A link is
// started over all its devices, then the command waits up to kOnlineLimit for the chosen device to
// answer a poll.
std::unique_ptr<CliDeviceLink> Connect(const AcOptions& o, LoadedInventory& loaded) {
  LoadCliInventory(loaded, o.inventory, true);
  auto link = std::make_unique<CliDeviceLink>(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link->WaitOnline(kOnlineLimit);
  return link;
}

// One half of a table: [CAS, half, 1024 bytes] back, checked against the request.
std::vector<std::uint8_t> PullHalf(CliDeviceLink& link, std::uint8_t command, std::uint8_t cas, std::uint8_t half) {
  // The request is two bytes: CAS and half, already in the device's numbering.
  const std::uint8_t request[] = {cas, half};
  const auto frame = link.Exchange(command, request, kReplyLimit);
  const ReplyView view(frame.data(), frame.size());
  // bytes(2, kHalf) takes the kHalf table bytes after the two echoed bytes and is empty when the
  // reply is too short. The echoed CAS and half must also match the request, so a reply to another
  // half is refused.
  const auto bytes = view.bytes(2, AcTable::kHalf);
  if (!bytes || view.payload()[0] != cas || view.payload()[1] != half)
    throw CliError(link.who() + " answered with " + std::to_string(view.size()) + " bytes, not CAS " +
                   std::to_string(cas) + " half " + std::to_string(half) + " (1026 bytes).");
  return {bytes->begin(), bytes->end()};
}

// Reads both halves in order and appends them into one table, then decodes it with the layout of
// the device's type.
void Pull(const AcOptions& o) {
  CheckCas(o);
  LoadedInventory loaded;
  auto link = Connect(o, loaded);
  const std::uint16_t type = link->device()->typeCode;
  const bool sas = IsSasDevice(type);
  // The ASI scramblers count CAS and halves from 1, the SAS devices from 0.
  const std::uint8_t command = type == kAsiScrambler ? 0x22 : 0x50;
  const std::uint8_t base = sas ? 0 : 1;
  std::vector<std::uint8_t> table;
  for (std::uint8_t half = 0; half < 2; ++half) {
    // --cas 2 on an ASI scrambler asks for CAS 2 with halves 1 and 2; on a SAS device it asks for
    // CAS 1 with halves 0 and 1.
    const auto bytes = PullHalf(*link, command, std::uint8_t(o.cas - 1 + base), std::uint8_t(half + base));
    table.insert(table.end(), bytes.begin(), bytes.end());
  }
  // A decoding fault only warns. The entries read before it are still written to the list file.
  AcTableContents contents = sas ? SasAcTable::Decode(table) : AcTable::Decode(table);
  if (contents.fault)
    std::cerr << "warning: the table stops at byte " << contents.fault->offset << ": " << contents.fault->text << '\n';
  const auto file = AcListFile::WriteEntries(contents.entries);
  // WriteEntries returns nothing when the entries exceed what a list file holds.
  if (!file) throw CliError("The device's table does not fit a list file.");
  WriteOut(o.out, *file);
  std::cout << o.out << ": " << contents.entries.size() << " entries of CAS " << o.cas << " from "
            << DescribeDevice(*link->device()) << '\n';
}

// The list file is read, checked and encoded before any connection is made, so a faulty or
// overfull file fails without contacting the device.
void Push(const AcOptions& o) {
  CheckCas(o);
  const AcListFile::Contents c = ReadContents(ReadListFile(o.in));
  const AcTableContents contents = c.Entries();
  if (contents.fault) throw CliError(o.in + ": byte " + std::to_string(contents.fault->offset) + ": " +
                                     contents.fault->text);
  // Encode returns nothing when the entries do not fit the two halves of a table.
  const auto table = SasAcTable::Encode(contents.entries);
  if (!table) throw CliError("AC length is full,please delete some old AC!");
  LoadedInventory loaded;
  auto link = Connect(o, loaded);
  // The type code comes from the device record, so this check can only run after Connect. Any
  // device without the SAS page is refused before anything is sent.
  if (!IsSasDevice(link->device()->typeCode))
    throw CliError(DescribeDevice(*link->device()) +
                   " takes its AC tables only with its page's \"Set\"; ac push serves the SAS scrambler devices.");
  for (std::uint8_t half = 0; half < 2; ++half) {
    // SAS devices count CAS and halves from 0, so --cas 3 sends CAS byte 2. Half 0 carries table
    // bytes 0 to kHalf-1, and half 1 the next kHalf bytes.
    std::vector<std::uint8_t> payload{std::uint8_t(o.cas - 1), half};
    payload.insert(payload.end(), table->begin() + half * AcTable::kHalf, table->begin() + (half + 1) * AcTable::kHalf);
    const auto frame = link->Exchange(0x51, payload, kReplyLimit);
    const ReplyView view(frame.data(), frame.size());
    // The status byte after the two echoed bytes must be 0, and the echo must match. A refused
    // first half stops the command before the second half is sent.
    const auto status = view.u8(2);
    if (!status || *status != 0 || view.payload()[0] != payload[0] || view.payload()[1] != half)
      throw CliError(link->who() + " refused half " + std::to_string(half) + " of CAS " + std::to_string(o.cas) + ".");
  }
  std::cout << DescribeDevice(*link->device()) << ": " << contents.entries.size() << " entries written to CAS "
            << o.cas << '\n';
}

}  // namespace

// Registers the "ac" family. require_subcommand(1) makes a bare "ac" a parse error. Each callback
// copies the shared options pointer, so the options outlive this function.
void RegisterAcCommands(CLI::App& app) {
  auto* ac = app.add_subcommand("ac", "Access-criteria list files and the AC tables of scrambler devices");
  ac->require_subcommand(1);
  auto o = std::make_shared<AcOptions>();

  auto* list = ac->add_subcommand("list", "Show a list file's layout and entries");
  list->add_option("FILE", o->file, "AC list file")->required();
  list->add_flag("--json", o->json, "Print JSON");
  list->callback([o] { List(*o); });

  auto* check = ac->add_subcommand("check", "Report each fault of a list file with its offset");
  check->add_option("FILE", o->file, "AC list file")->required();
  check->callback([o] { Check(*o); });

  auto* convert = ac->add_subcommand("convert", "Rewrite a list file in the standard 3072-byte form");
  convert->add_option("FILE", o->file, "AC list file")->required();
  convert->add_option("--out", o->out, "File to write")->required();
  convert->callback([o] { Convert(*o); });

  // Adds the inventory and device options, plus a required --cas, to the two subcommands that talk
  // to a device: pull and push.
  const auto device = [o](CLI::App* cmd) {
    AddDeviceOptions(cmd, o->inventory, o->device);
    cmd->add_option("--cas", o->cas, "CAS 1-4")->required();
  };
  auto* pull = ac->add_subcommand("pull", "Read one CAS's AC table from a device into a list file");
  device(pull);
  pull->add_option("--out", o->out, "File to write")->required();
  pull->callback([o] { Pull(*o); });

  auto* push = ac->add_subcommand("push", "Write a list file to one CAS of a SAS scrambler device");
  device(push);
  push->add_option("--in", o->in, "AC list file")->required();
  push->callback([o] { Push(*o); });
}
