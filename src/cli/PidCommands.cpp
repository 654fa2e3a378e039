// pid filter|passthrough: a device's PID filter bitmap and passthrough table,
// read, changed and written back the way its page does (key byte, single
// frame or chunked).
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "model/DeviceCatalogue.h"
#include "pages/mux/ChunkedTableTransfer.h"
#include "pages/mux/PidEntryText.h"
#include "pages/mux/PidFilterBitmap.h"
#include "pages/mux/PidPassthroughChunked.h"
#include "pages/mux/PidPassthroughEntries.h"
#include "pages/mux/PidPassthroughTable.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Bound on waiting for the device to come online. Each exchange then separately waits up to
// kReplyLimit.
constexpr auto kOnlineLimit = std::chrono::seconds(15);
constexpr auto kReplyLimit = std::chrono::seconds(20);

// Shared by 'filter' and 'passthrough'. add and remove hold raw texts that are parsed only after
// the device's table has been read, so a malformed PID fails after the read but before the write.
struct PidOptions {
  std::string file, device;
  int key = -1;  // -1: the variant's own (0, or none)
  std::vector<std::string> add, remove;
  bool json = false;
};

// The reply payload of one exchange (the link hands back the whole frame).
Bytes Ask(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload) {
  const auto frame = link.Exchange(command, payload, kReplyLimit);
  const ReplyView reply(frame.data(), frame.size());
  // A reply that is not a valid frame is refused rather than read as an empty table.
  if (!reply.valid()) throw CliError("the device's reply is not a frame");
  return Bytes(reply.payload().begin(), reply.payload().end());
}

// Upper-case hex with no prefix or padding; the "0x" is added by the caller. For example, 8191
// gives "1FFF".
std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

// Wraps ParsePidEntry, passing in the message for empty text; any failure message becomes the CLI
// error.
std::uint16_t ParsePid(const std::string& text) {
  std::uint16_t pid = 0;
  if (const FieldResult r = ParsePidEntry(text, "A PID is empty.", pid); !r) throw CliError(r.message);
  return pid;
}

// The key byte of the exchange; nothing for an unkeyed variant.
std::optional<std::uint8_t> KeyOf(const PidOptions& o, bool keyed) {
  // -1 means --key was not given. A keyed table requires the key and an unkeyed one refuses it, so
  // a key is never silently dropped or invented. CLI11's Range check keeps a given key within
  // 0..255, so the byte cast is exact.
  if (!keyed) {
    if (o.key >= 0) throw CliError("this device's table has no key");
    return std::nullopt;
  }
  if (o.key < 0) throw CliError("this device's table needs --key (output 1 or 2, or the channel)");
  return std::uint8_t(o.key);
}

// Prepends the key byte for keyed tables, e.g. key 2 and body {A, B} give {2, A, B}. An unkeyed
// body passes through unchanged.
Bytes WithKey(std::optional<std::uint8_t> key, Bytes body) {
  if (key) body.insert(body.begin(), *key);
  return body;
}

// The reply's table after the key byte, which must be the one asked for.
std::span<const std::uint8_t> TableOf(const Bytes& reply, std::optional<std::uint8_t> key) {
  // An unkeyed reply is the table itself. A keyed reply echoes the key at byte 0, which is checked
  // and dropped.
  if (!key) return reply;
  if (reply.empty() || reply[0] != *key) throw CliError("the device answered for another key");
  return std::span(reply).subspan(1);
}

void Filter(const PidOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  const auto parameter = PageParameterOf(link.device()->typeCode, "CMuxPidFilterView");
  if (!parameter) throw CliError(link.who() + " has no PID filter page");
  // The table counts as keyed when the page parameter is 1 or 15.
  const auto key = KeyOf(o, *parameter == 1 || *parameter == 15);
  link.WaitOnline(kOnlineLimit);
  // The read request is one byte: the key, or 0 for an unkeyed table.
  const Bytes request{key.value_or(0)};
  const Bytes reply = Ask(link, PidFilterBitmap::kReadCommand, request);
  const auto table = TableOf(reply, key);
  // Only the first kSize bytes are decoded; anything after them is ignored.
  if (table.size() < PidFilterBitmap::kSize) throw CliError("the device's bitmap is short of 1024 bytes");
  std::vector<std::uint16_t> pids = PidFilterBitmap::PidsOf(table.first(PidFilterBitmap::kSize));
  // Removals run after additions, so a PID both added and removed ends up removed, since
  // std::erase drops every copy. The write's reply is only checked for being a frame. Sorting and
  // de-duplication happen after the write and shape only the printed list.
  if (!o.add.empty() || !o.remove.empty()) {
    for (const auto& text : o.add) pids.push_back(ParsePid(text));
    for (const auto& text : o.remove) std::erase(pids, ParsePid(text));
    Ask(link, PidFilterBitmap::kWriteCommand, WithKey(key, PidFilterBitmap::BitmapOf(pids)));
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
  }
  if (o.json) {
    nlohmann::json list = nlohmann::json::array();
    for (auto pid : pids) list.push_back(pid);
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"filtered", list}});
    return;
  }
  std::cout << "PID filter of " << link.who() << ": " << pids.size() << " PID(s)\n";
  for (auto pid : pids) std::cout << "  0x" << Hex(pid) << "\n";
}

// "INPUT:OLD:NEW[:OUTPUTS]", PIDs in hexadecimal.
PidPassthroughEntry ParseEntry(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits on every ':', e.g. "3:100:200:5" gives input 3, old PID 0x100, new PID 0x200 and output
  // mask 5. Without a fourth part, outputs keeps the entry's default. Input must be 1 to 64 and
  // the mask 0 to 15.
  for (std::size_t at; (at = text.find(':', start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  if (parts.size() < 3 || parts.size() > 4) throw CliError("an entry reads INPUT:OLD:NEW[:OUTPUTS], got " + text);
  PidPassthroughEntry e;
  e.input = unsigned(ParseCliInteger(parts[0], "input", 1, 64));
  e.oldPid = ParsePid(parts[1]);
  e.newPid = ParsePid(parts[2]);
  if (parts.size() == 4) e.outputs = unsigned(ParseCliInteger(parts[3], "output mask", 0, 15));
  return e;
}

// wide selects the larger table size and prefix, used when the chunked page parameter is 102.
std::vector<PidPassthroughEntry> ReadChunked(CliDeviceLink& link, bool wide) {
  ChunkedTableTransfer transfer(wide ? PidPassthroughChunked::kSize102 : PidPassthroughChunked::kSize,
                                wide ? ChunkedTableTransfer::kPrefix102 : 0);
  // Each reply produces the next request until the state leaves kReading. kFailed aborts with the
  // transfer's message.
  for (auto step = transfer.StartRead(); step.state == ChunkedTableTransfer::State::kReading;) {
    step = transfer.OnReadReply(Ask(link, PidPassthroughChunked::kReadCommand, step.request));
    if (step.state == ChunkedTableTransfer::State::kFailed) throw CliError(step.message);
  }
  return DecodeChunkedPassthrough(transfer.table(), wide);
}

// The whole table is encoded up front and then sent one step at a time. kFailed also ends the
// loop, so failure is checked once afterwards.
void WriteChunked(CliDeviceLink& link, bool wide, const std::vector<PidPassthroughEntry>& entries) {
  ChunkedTableTransfer transfer(wide ? PidPassthroughChunked::kSize102 : PidPassthroughChunked::kSize,
                                wide ? ChunkedTableTransfer::kPrefix102 : 0);
  auto step = transfer.StartWrite(EncodeChunkedPassthrough(entries, wide));
  while (step.state == ChunkedTableTransfer::State::kWriting)
    step = transfer.OnWriteReply(Ask(link, PidPassthroughChunked::kWriteCommand, step.request));
  if (step.state == ChunkedTableTransfer::State::kFailed) throw CliError(step.message);
}

void Passthrough(const PidOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  const auto single = PageParameterOf(link.device()->typeCode, "CMuxPidForwardView");
  const auto chunked = PageParameterOf(link.device()->typeCode, "CMuxPidForwardView1");
  if (!single && !chunked) throw CliError(link.who() + " has no PID passthrough page");
  // If the device has both pages, the chunked one is used. A chunked table is never keyed.
  const bool wide = chunked && *chunked == 102;
  const bool masks = single && *single == 66;
  // A single-frame table is keyed for parameter 1 or 66, and parameter 66 also carries output
  // masks.
  const auto key = chunked ? KeyOf(o, false) : KeyOf(o, *single == 1 || *single == 66);
  link.WaitOnline(kOnlineLimit);

  std::vector<PidPassthroughEntry> entries;
  if (chunked) {
    entries = ReadChunked(link, wide);
  } else {
    const Bytes reply = Ask(link, PidPassthroughTable::kReadCommand, Bytes{key.value_or(0)});
    entries = DecodePassthroughTable(TableOf(reply, key), masks);
  }
  if (!o.add.empty() || !o.remove.empty()) {
    // Removal matches on the old PID and drops every entry with it. Additions follow, so removing
    // X and adding "1:X:Y" replaces X's entries.
    for (const auto& text : o.remove) std::erase_if(entries, [pid = ParsePid(text)](const auto& e) { return e.oldPid == pid; });
    for (const auto& text : o.add) entries.push_back(ParseEntry(text));
    // The entry limit is checked before any write, so an oversized table is never sent.
    if (entries.size() > PidPassthroughTable::kMaxEntries) throw CliError("PID passthrough table must be less than 200 !");
    // The reply to a single-frame write is not inspected; a chunked write goes through the
    // transfer's own reply handling.
    if (chunked)
      WriteChunked(link, wide, entries);
    else
      link.Exchange(PidPassthroughTable::kWriteCommand, WithKey(key, EncodePassthroughTable(entries, masks)),
                    kReplyLimit);
  }
  if (o.json) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries)
      list.push_back({{"input", e.input}, {"outputs", e.outputs}, {"oldPid", e.oldPid}, {"newPid", e.newPid}});
    PrintJson(std::cout, {{"device", link.device()->deviceName}, {"entries", list}});
    return;
  }
  // The word is "entry" for exactly one entry and "entries" otherwise.
  std::cout << "PID passthrough of " << link.who() << ": " << entries.size() << " entr" << (entries.size() == 1 ? "y" : "ies")
            << "\n  input  outputs  old     new\n";
  for (const auto& e : entries) {
    char line[64];
    std::snprintf(line, sizeof line, "  %-6u %-8X 0x%-5X 0x%X\n", e.input, e.outputs, e.oldPid, e.newPid);
    std::cout << line;
  }
}

// Options common to both subcommands. Only the --add help differs: filter takes bare PIDs, while
// passthrough takes full entries.
void AddOptions(CLI::App* cmd, PidOptions& o, const char* addHelp) {
  AddDeviceOptions(cmd, o.file, o.device);
  cmd->add_option("--key", o.key, "Output (1 = A, 2 = B) or channel of a keyed table")->check(CLI::Range(0, 255));
  cmd->add_option("--add", o.add, addHelp);
  cmd->add_option("--remove", o.remove, "PID to remove (hexadecimal; the old PID of a passthrough entry); repeatable");
  cmd->add_flag("--json", o.json, "Print JSON");
}

}  // namespace

// Each subcommand gets its own PidOptions in a shared_ptr, kept alive by its callback.
void RegisterPidCommands(CLI::App& app) {
  auto* pid = app.add_subcommand("pid", "PID filter and passthrough tables");
  pid->require_subcommand(1);
  auto filter = std::make_shared<PidOptions>();
  auto* f = pid->add_subcommand("filter", "Show a device's filtered PIDs; --add/--remove change and write them");
  AddOptions(f, *filter, "PID to filter (hexadecimal); repeatable");
  f->callback([filter] { Filter(*filter); });
  auto pass = std::make_shared<PidOptions>();
  auto* p = pid->add_subcommand("passthrough", "Show a device's PID passthrough table; --add/--remove change it");
  AddOptions(p, *pass, "Entry INPUT:OLD:NEW[:OUTPUTS] (PIDs hexadecimal, OUTPUTS the mask 0-15); repeatable");
  p->callback([pass] { Passthrough(*pass); });
}
