/*
 * Implements the "psi" subcommands, which work on MPEG-TS PSI/SI sections as field trees. For
 * dump, rebuild and edit, a section file is read and a parser is chosen by its first byte. The
 * bytes are parsed into a PsiFieldTree, and the chosen node is printed, or rebuilt back into bytes
 * (after any edits) and written atomically. For fetch, a device's tables are pulled through a
 * PsiFetchSequence into a directory of section files. For commit, such a directory is parsed back
 * and sent through a PsiCommitSequence. Every subcommand shares one PsiOptions, which CLI11 fills
 * before running the chosen subcommand's callback.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>

#include "cli/CliCommands.h"
#include "cli/CliTableExchange.h"
#include "link/ReplyView.h"
#include "pages/mux/PsiCommitSequence.h"
#include "pages/mux/PsiFetchSequence.h"
#include "cli/CliSupport.h"
#include "psi/FieldTag.h"
#include "psi/PsiDisplayText.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiItemPath.h"
#include "psi/PsiSectionBuilder.h"
#include "psi/PsiSectionParsers.h"
#include "psi/PsiSectionStore.h"
#include "model/AtomicFile.h"
#include "model/ReadRegularFile.h"

namespace {

// Only the subcommand that runs reads these fields. The rest keep their defaults.
struct PsiOptions {
  std::string file, pat, out;
  bool paths = false, tags = false, json = false;
  std::vector<std::string> sets;
  // Device exchanges.
  std::string inventory, device, source = "local", in;
  // Range 0 to 15, checked by CLI11. It is the list selection sent at fetch start and the channel
  // stored in the tables on commit.
  unsigned channel = 0;
  bool yes = false;
};

// Which parser reads a section, by its table_id.
struct SectionKind {
  std::uint8_t tableId;
  const char* name;
  // Fills the tree and summary from the bytes and stores the parse outcome in the last argument.
  // Returns the node whose children are the section's items: the table node, or the program node
  // for a PMT.
  PsiItem* (*parse)(PsiFieldTree&, ProgramSummary&, std::span<const std::uint8_t>, PsiParseResult&);
};

// A lone PMT file carries no channel or slot, so it is parsed into the program node tagged (1, 1).
// The PMT entry must use the same pair both when it parses and when it looks up the node.
constexpr unsigned kDumpChannel = 1;
constexpr unsigned kDumpSlot = 1;

// Keyed by table_id, the section's first byte. LoadSection scans every entry, so the ids must stay
// distinct.
const SectionKind kSectionKinds[] = {
    {0x00, "PAT",
     [](PsiFieldTree& t, ProgramSummary& s, std::span<const std::uint8_t> b, PsiParseResult& r) {
       r = ParsePatToTree(t, s, b.data(), b.size());
       return &t.table(PsiTable::kPat);
     }},
    {0x01, "CAT",
     [](PsiFieldTree& t, ProgramSummary& s, std::span<const std::uint8_t> b, PsiParseResult& r) {
       r = ParseCatToTree(t, s, b.data(), b.size());
       return &t.table(PsiTable::kCat);
     }},
    {0x02, "PMT",
     [](PsiFieldTree& t, ProgramSummary& s, std::span<const std::uint8_t> b, PsiParseResult& r) {
       r = ParsePmtToTree(t, s, b.data(), b.size(), kDumpChannel, kDumpSlot);
       return t.FindProgramNode(PsiFieldTree::ProgramNodeTag(kDumpChannel, kDumpSlot));
     }},
    {0x40, "NIT",
     [](PsiFieldTree& t, ProgramSummary& s, std::span<const std::uint8_t> b, PsiParseResult& r) {
       r = ParseNitToTree(t, s, b.data(), b.size());
       return &t.table(PsiTable::kNit);
     }},
    {0x42, "SDT",
     [](PsiFieldTree& t, ProgramSummary& s, std::span<const std::uint8_t> b, PsiParseResult& r) {
       r = ParseSdtToTree(t, s, b.data(), b.size());
       return &t.table(PsiTable::kSdt);
     }},
};

// Removes every trailing newline, so "CRC mismatch\n\n" becomes "CRC mismatch". Parser diagnostics
// can then be spliced into a one-line CliError.
std::string WithoutNewline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Reads at most one section buffer. An oversize file gets an error naming the buffer size. An
// empty file is refused, so callers may read bytes[0] without a check.
std::vector<std::uint8_t> ReadSectionFile(const std::string& path) {
  const FileContents file = ReadRegularFile(path, PsiSectionStore::kBufferSize);
  if (file.failure == FileReadFailure::kTooLarge)
    throw CliError(file.error + " (a section buffer holds " + std::to_string(PsiSectionStore::kBufferSize) + ")");
  if (!file.ok()) throw CliError(file.error);
  if (file.bytes.empty()) throw CliError(path + ": the file is empty");
  return {file.bytes.begin(), file.bytes.end()};
}

// node points at an item owned by tree, and kind points into kSectionKinds. node is therefore only
// usable while this object lives.
struct LoadedSection {
  PsiFieldTree tree;
  ProgramSummary summary;
  std::vector<std::uint8_t> bytes;
  PsiItem* node = nullptr;
  const SectionKind* kind = nullptr;
};

// Any --pat section is parsed into the same tree and summary before the main file. This lets its
// program count bound what the SDT parser shows. Both parses throw on a failed result, carrying
// the parser's diagnostic.
void LoadSection(LoadedSection& loaded, const PsiOptions& o) {
  if (!o.pat.empty()) {
    const auto pat = ReadSectionFile(o.pat);
    const auto result = ParsePatToTree(loaded.tree, loaded.summary, pat.data(), pat.size());
    if (!result.shown) throw CliError(o.pat + ": " + WithoutNewline(result.diagnostic));
  }
  loaded.bytes = ReadSectionFile(o.file);
  for (const auto& kind : kSectionKinds)
    if (kind.tableId == loaded.bytes[0]) loaded.kind = &kind;
  if (!loaded.kind)
    throw CliError(o.file + ": table_id " + FormatSpacedHex(loaded.bytes.data(), 1) +
                   " is not a PAT, CAT, PMT, NIT or SDT");
  PsiParseResult result;
  loaded.node = loaded.kind->parse(loaded.tree, loaded.summary, loaded.bytes, result);
  if (!result.shown) throw CliError(o.file + ": " + WithoutNewline(result.diagnostic));
  // The note goes to stderr, so dump output on stdout stays clean.
  if (loaded.kind->tableId == 0x42 && o.pat.empty())
    std::cerr << "note: no --pat given: the SDT shows no services (their number is bounded by the PAT's programs)\n";
}

std::string TagText(FieldTag tag) {
  // A zero-width item that is not editable is shown as "group". Otherwise the width is followed by
  // a letter for each flag, in a fixed order. For example, width 8 with FIELD_EDITABLE and
  // FIELD_LENGTH gives "8 E L".
  if (FieldWidth(tag) == 0 && !HasFieldFlag(tag, FIELD_EDITABLE)) return "group";
  std::string text = std::to_string(FieldWidth(tag));
  const std::pair<FieldTag, const char*> flags[] = {
      {FIELD_EDITABLE, " E"}, {FIELD_TEXT, " T"}, {FIELD_HEX_DATA, " H"}, {FIELD_LENGTH, " L"}, {FIELD_MSB_ALIGNED, " M"}};
  for (const auto& [flag, letter] : flags)
    if (HasFieldFlag(tag, flag)) text += letter;
  return text;
}

// Depth-first, with two spaces per level. table is passed down unchanged, so each path is counted
// from the section node. Non-field items get tag 0.
void PrintItems(const PsiItem& table, const PsiItem& parent, int depth, const PsiOptions& o) {
  for (const auto& item : parent.children()) {
    std::cout << std::string(std::size_t(depth) * 2, ' ');
    if (o.paths) std::cout << PsiItemPath(table, *item) << ' ';
    std::cout << PsiLabelForDisplay(*item);
    if (o.tags) std::cout << "  [" << TagText(item->isField() ? item->tag() : 0) << ']';
    std::cout << '\n';
    PrintItems(table, *item, depth + 1, o);
  }
}

// Same walk as PrintItems. Only field items gain name, width and tag, and "children" is emitted
// only when an item has some.
nlohmann::json ItemsJson(const PsiItem& table, const PsiItem& parent) {
  auto items = nlohmann::json::array();
  for (const auto& item : parent.children()) {
    nlohmann::json j{{"path", PsiItemPath(table, *item)}, {"label", PsiLabelForDisplay(*item)}};
    if (item->isField()) {
      j["name"] = std::string(item->name());
      j["width"] = item->width();
      j["tag"] = TagText(item->tag());
    }
    if (item->childCount()) j["children"] = ItemsJson(table, *item);
    items.push_back(std::move(j));
  }
  return items;
}

void Dump(const PsiOptions& o) {
  LoadedSection loaded;
  LoadSection(loaded, o);
  if (o.json) {
    PrintJson(std::cout, {{"file", o.file},
                          {"table", loaded.kind->name},
                          {"length", loaded.bytes.size()},
                          {"items", ItemsJson(*loaded.node, *loaded.node)}});
    return;
  }
  std::cout << loaded.kind->name << '\n';
  // Top-level items start at depth 1, indented under the table name.
  PrintItems(*loaded.node, *loaded.node, 1, o);
}

void RebuildAndWrite(const LoadedSection& loaded, const PsiOptions& o) {
  // Builds into a full-size scratch buffer, then trims it to the built length. Comparing with the
  // bytes read tells the user whether the round trip reproduced the input exactly.
  std::vector<std::uint8_t> out(PsiSectionStore::kBufferSize);
  const auto built = BuildSectionFromTree(*loaded.node, out.data(), out.size());
  if (!built.ok()) throw CliError("cannot rebuild " + o.file + ": " + built.error);
  out.resize(built.length);
  std::string error;
  if (!WriteFileAtomically(o.out, out, &error)) throw CliError(o.out + ": " + error);
  std::cout << "wrote " << built.length << " bytes to " << o.out << " ("
            << (out == loaded.bytes ? "identical to" : "differs from") << " " << o.file << ")\n";
}

void Rebuild(const PsiOptions& o) {
  LoadedSection loaded;
  LoadSection(loaded, o);
  RebuildAndWrite(loaded, o);
}

// The --set items are applied in order, so a later set of the same path wins. Any failing item
// throws before RebuildAndWrite, so no output file is written.
void Edit(const PsiOptions& o) {
  LoadedSection loaded;
  LoadSection(loaded, o);
  for (const auto& set : o.sets) {
    const auto equals = set.find('=');
    if (equals == std::string::npos) throw CliError("--set " + set + ": expected PATH=VALUE");
    const std::string path = set.substr(0, equals);
    // PATH is the child-index path that dump --paths prints, counted from the section node.
    PsiItem* item = ResolvePsiItemPath(*loaded.node, path);
    if (!item) throw CliError("--set " + set + ": no item at path " + path);
    std::string value = set.substr(equals + 1);
    // Text fields take display text. It is converted to raw bytes first and refused if any
    // character cannot be encoded in code page 936.
    if (item->has(FIELD_TEXT)) {
      auto raw = PsiNameFromDisplay(value);
      if (!raw) throw CliError("--set " + set + ": the text has characters outside code page 936");
      value = *raw;
    }
    const auto result = ApplyFieldEdit(*item, value);
    if (result.status == PsiEditStatus::kNotEditable)
      throw CliError("--set " + set + ": " + PsiLabelForDisplay(*item) + " is not editable");
    if (!result.applied()) throw CliError("--set " + set + ": " + result.message);
    std::cout << path << ' ' << PsiLabelForDisplay(*item) << '\n';
  }
  RebuildAndWrite(loaded, o);
}

// The device gets five seconds to come online. Each table frame waits as long as the exchange
// forms allow.
constexpr auto kOnlineLimit = std::chrono::seconds(5);
constexpr auto kReplyLimit = std::chrono::milliseconds(PsiExchangeForms::kWaitMs);

struct PsiDevice {
  LoadedInventory loaded;
  std::unique_ptr<CliDeviceLink> link;
  const PsiExchangeForm* form = nullptr;
};

// The exchange form is found from the parameter of the device type's "CMuxPsiView" page. Without
// one, the sequences cannot talk to the device. WaitOnline comes last, so a device without a form
// fails without waiting.
void OpenPsiDevice(PsiDevice& d, const PsiOptions& o) {
  LoadCliInventory(d.loaded, o.inventory, true);
  d.link = std::make_unique<CliDeviceLink>(d.loaded.inventory, ResolveCliDevice(d.loaded.inventory, o.device));
  const int parameter = CliPageParameter(*d.link->device(), "CMuxPsiView");
  d.form = PsiExchangeForms::Find(parameter);
  if (!d.form) throw CliError("no PSI exchange form for page parameter " + std::to_string(parameter));
  d.link->WaitOnline(kOnlineLimit);
}

// Runs a sequence to its end; the diagnostics go to stderr.
template <class Sequence, class OnReply>
PsiStep RunSequence(CliDeviceLink& link, PsiStep step, Sequence& sequence, OnReply onReply) {
  // Loops while the step has a frame to send. Each reply goes to onReply, which returns the next
  // step. A step with nothing to send ends the loop and is returned.
  while (step.send) {
    const auto frame = ExchangeTableFrame(link, *step.send, kReplyLimit);
    const ReplyView reply(frame.data(), frame.size());
    step = onReply(sequence, reply);
    // Diagnostics are printed before the failure checks, so they still show when the step then
    // throws.
    for (const auto& d : step.diagnostics) std::cerr << "note: " << d << '\n';
    if (!step.message.empty()) throw CliError(step.message);
    if (!step.handled) throw CliError("unexpected reply " + std::to_string(reply.command()) + " from " + link.who());
  }
  return step;
}

// The byte that starts a fetch. A source choice maps --source to a constant, list choices use
// --channel (at most 15, so the cast keeps it), and kNone sends 0.
std::uint8_t Selection(const PsiExchangeForm& form, const PsiOptions& o) {
  switch (form.choice) {
    case PsiChannelChoice::kSource:
      if (o.source != "input" && o.source != "local") throw CliError("--source: input or local");
      return o.source == "input" ? PsiExchangeForms::kSourceInput : PsiExchangeForms::kSourceLocal;
    case PsiChannelChoice::kList:
    case PsiChannelChoice::kModuleList:
      return std::uint8_t(o.channel);
    case PsiChannelChoice::kNone:
      return 0;
  }
  // Reached only for a choice value outside the cases above.
  return 0;
}

void WriteSection(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::string error;
  if (!WriteFileAtomically(path.string(), bytes, &error)) throw CliError(path.string() + ": " + error);
}

// Splits a program node tag into channel (the bits above the low byte) and index (the low byte).
// For example, tag 0x0305 gives "pmt-3-5.bin", which LoadTables parses back.
std::string PmtFileName(std::uint32_t tag) {
  return "pmt-" + std::to_string(tag >> 8) + "-" + std::to_string(tag & 0xFF) + ".bin";
}

void Fetch(const PsiOptions& o) {
  PsiDevice d;
  OpenPsiDevice(d, o);
  PsiEditorTables tables;
  PsiFetchSequence fetch(*d.form, d.link->device()->typeCode, tables);
  const PsiStep last = RunSequence(*d.link, fetch.Start(Selection(*d.form, o)), fetch,
                                   [](PsiFetchSequence& s, const ReplyView& r) {
                                     return s.OnReply(r.command(), r.segmentNumber(), r.segmentCount(), r.payload());
                                   });
  // A sequence that ran out of sends without completing is an error, and nothing is written.
  if (!last.completed) throw CliError("the fetch did not complete");
  std::filesystem::create_directories(o.out);
  nlohmann::json files = nlohmann::json::array();
  const std::pair<PsiStoredTable, const char*> tables4[] = {{PsiStoredTable::kPat, "pat.bin"},
                                                            {PsiStoredTable::kCat, "cat.bin"},
                                                            {PsiStoredTable::kNit, "nit.bin"},
                                                            {PsiStoredTable::kSdt, "sdt.bin"}};
  for (const auto& [table, name] : tables4)
    if (tables.store.Length(table) > 0) {
      WriteSection(std::filesystem::path(o.out) / name, tables.store.Section(table));
      files.push_back({{"file", name}, {"length", tables.store.Length(table)}});
    }
  // Each program node's PMT, named by the node's channel and index.
  for (const auto& node : tables.tree.table(PsiTable::kPmts).children()) {
    if (node->childCount() == 0) continue;
    std::vector<std::uint8_t> bytes(PsiSectionStore::kBufferSize);
    const auto built = BuildSectionFromTree(*node, bytes.data(), bytes.size());
    if (!built.ok()) throw CliError(node->label() + ": " + built.error);
    bytes.resize(built.length);
    WriteSection(std::filesystem::path(o.out) / PmtFileName(node->tag()), bytes);
    files.push_back({{"file", PmtFileName(node->tag())}, {"length", built.length}, {"node", node->label()}});
  }
  if (o.json) {
    PrintJson(std::cout, {{"device", d.link->device()->deviceName},
                          {"parameter", d.form->parameter},
                          {"channel", tables.channel},
                          {"programs", tables.summary.programCount()},
                          {"files", files}});
    return;
  }
  // f["length"] is streamed as JSON, so it prints as a bare number.
  for (const auto& f : files) std::cout << "wrote " << f["file"].get<std::string>() << " (" << f["length"] << " bytes)\n";
}

// Parses the files of a fetch into the tree, as the page holds it.
void LoadTables(PsiEditorTables& tables, const PsiOptions& o) {
  const std::filesystem::path dir(o.in);
  // A missing file is skipped without error. Only the PAT is required, and that is checked after
  // all files are read.
  const auto read = [&](const char* name, auto parse) {
    const auto path = dir / name;
    if (!std::filesystem::exists(path)) return;
    const auto bytes = ReadSectionFile(path.string());
    const PsiParseResult result = parse(bytes);
    if (!result.shown) throw CliError(path.string() + ": " + WithoutNewline(result.diagnostic));
  };
  // The PAT is parsed first so the summary knows its programs before the PMTs and SDT are parsed.
  read("pat.bin", [&](const auto& b) { return ParsePatToTree(tables.tree, tables.summary, b.data(), b.size()); });
  std::vector<std::filesystem::path> pmts;
  // If the directory does not exist, no PMTs are found and the final PAT check reports it.
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().rfind("pmt-", 0) == 0) pmts.push_back(entry.path());
  // The sort is lexicographic, so "pmt-10-0.bin" parses before "pmt-2-0.bin".
  std::sort(pmts.begin(), pmts.end());
  for (const auto& path : pmts) {
    unsigned channel = 0, index = 0;
    // The name must yield both numbers, and each must fit in a byte, the range a program node
    // tag's channel and index take.
    if (std::sscanf(path.filename().string().c_str(), "pmt-%u-%u.bin", &channel, &index) != 2 || channel > 255 ||
        index > 255)
      throw CliError(path.string() + ": expected pmt-CHANNEL-INDEX.bin");
    const auto bytes = ReadSectionFile(path.string());
    const auto result = ParsePmtToTree(tables.tree, tables.summary, bytes.data(), bytes.size(), channel, index);
    if (!result.shown) throw CliError(path.string() + ": " + WithoutNewline(result.diagnostic));
  }
  read("cat.bin", [&](const auto& b) { return ParseCatToTree(tables.tree, tables.summary, b.data(), b.size()); });
  read("nit.bin", [&](const auto& b) { return ParseNitToTree(tables.tree, tables.summary, b.data(), b.size()); });
  read("sdt.bin", [&](const auto& b) {
    return ParseSdtToTreeShowing(tables.tree, tables.summary, b.data(), b.size(), PsiSectionStore::kBufferSize);
  });
  // Catches both a missing pat.bin and a PAT that parsed with no items.
  if (tables.tree.table(PsiTable::kPat).childCount() == 0) throw CliError(o.in + ": no pat.bin");
}

// Every file is parsed before any device is contacted. A run without --yes therefore still checks
// the whole directory, then stops without sending.
void Commit(const PsiOptions& o) {
  PsiEditorTables tables;
  LoadTables(tables, o);
  tables.channel = std::uint8_t(o.channel);
  // Every file parsed; the device's form decides how the PMTs are addressed.
  if (!o.yes) {
    std::cerr << "not sent: add --yes to commit the tables of " << o.in << " to the device\n";
    throw CliError("commit not confirmed");
  }
  PsiDevice d;
  OpenPsiDevice(d, o);
  PsiCommitSequence commit(*d.form, tables);
  // The sections are rebuilt before the first send, so a rebuild error leaves the device
  // untouched.
  if (const std::string error = commit.Rebuild(); !error.empty()) throw CliError("not committed: " + error);
  const PsiStep last = RunSequence(*d.link, commit.Start(), commit,
                                   [](PsiCommitSequence& s, const ReplyView& r) { return s.OnReply(r.command()); });
  if (!last.completed) throw CliError("the commit did not complete");
  std::cout << "committed the PAT, " << commit.pmtCount() << " PMTs and the tables that hold a section\n";
}

// Hides the global AddDeviceOptions, which is called with :: to add the inventory and device
// options. --channel is then added with its 0 to 15 range.
void AddDeviceOptions(CLI::App* command, PsiOptions& o) {
  ::AddDeviceOptions(command, o.inventory, o.device);
  command->add_option("--channel", o.channel, "Channel list index (channel-tagged devices)")
      ->check(CLI::Range(0u, 15u));
}

void AddInputOptions(CLI::App* command, PsiOptions& o) {
  // FILE is positional and required. It must hold one whole section, from table_id through CRC_32.
  command->add_option("FILE", o.file, "Section file (table_id to CRC_32)")->required();
  command->add_option("--pat", o.pat, "PAT section whose program count bounds an SDT's services");
}

}  // namespace

// The shared_ptr to the options is captured by every callback, which keeps it alive after
// registration returns. require_subcommand(1) makes a bare "psi" an error.
void RegisterPsiCommands(CLI::App& app) {
  auto* psi = app.add_subcommand("psi", "Show, rebuild and edit PSI/SI sections as field trees");
  psi->require_subcommand(1);
  auto o = std::make_shared<PsiOptions>();

  auto* dump = psi->add_subcommand("dump", "Print the field tree of a section");
  AddInputOptions(dump, *o);
  dump->add_flag("--paths", o->paths, "Prefix each item with its path of child indexes");
  dump->add_flag("--tags", o->tags, "Append each item's width and flags");
  dump->add_flag("--json", o->json, "Print JSON");
  dump->callback([o] { Dump(*o); });

  auto* rebuild = psi->add_subcommand("rebuild", "Write the section built back from its field tree");
  AddInputOptions(rebuild, *o);
  rebuild->add_option("--out", o->out, "Output file")->required();
  rebuild->callback([o] { Rebuild(*o); });

  auto* edit = psi->add_subcommand("edit", "Change field values and write the rebuilt section");
  AddInputOptions(edit, *o);
  edit->add_option("--set", o->sets, "PATH=VALUE: the item at that path of child indexes gets VALUE")->required();
  edit->add_option("--out", o->out, "Output file")->required();
  edit->callback([o] { Edit(*o); });

  auto* fetch = psi->add_subcommand("fetch", "Read a device's PAT, PMTs, CAT, NIT and SDT into section files");
  AddDeviceOptions(fetch, *o);
  fetch->add_option("--source", o->source, "input or local (devices that read their input stream)");
  fetch->add_option("--out", o->out, "Output directory")->required();
  fetch->add_flag("--json", o->json, "Print JSON");
  fetch->callback([o] { Fetch(*o); });

  auto* commit = psi->add_subcommand("commit", "Rebuild the section files of a fetch and write them to the device");
  AddDeviceOptions(commit, *o);
  commit->add_option("--in", o->in, "Directory of a fetch")->required();
  commit->add_flag("--yes", o->yes, "Send (without it nothing is sent)");
  commit->callback([o] { Commit(*o); });
}
