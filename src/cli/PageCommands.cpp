/*
 * Implements the page command group: 'layouts' prints every registered wire layout as a field
 * table or as JSON, 'get' reads one layout from a device and shows its fields, and 'set' reads it,
 * applies FIELD=VALUE changes and writes the record back. Both device commands resolve the layout
 * and build the request frame before loading the inventory or opening a link, so a bad layout
 * name, request field or plain assignment fails before any traffic. 'set' builds on the read: the
 * decoded record is the base the assignments change, and the write prefix and suffix copy request
 * fields of the same name. Secret fields are masked in text, JSON and hex output unless
 * --reveal-secrets is given. 'get' and 'set' share one DeviceOptions object through a shared
 * pointer captured by their callbacks.
 */
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/FieldFormatName.h"
#include "link/ReplyView.h"
#include "wire/WireFieldText.h"
#include "wire/WireFraming.h"
#include "wire/WireLayoutRegistry.h"
#include "wire/WireRecord.h"
#include "wire/WireSecrets.h"

namespace {

// Zero prints as "-", which marks a layout without a read or write command of its own, and also a
// reply guard whose value is 0. Any other code becomes two upper-case hex digits, e.g. 5 gives
// "0x05".
std::string CommandText(std::uint8_t code) {
  if (code == 0) return "-";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// Maps a role to the word used in JSON and in the table's Notes column. A role outside the three
// listed falls through to "value".
std::string_view RoleName(FieldRole role) {
  switch (role) {
    case FieldRole::kValue: return "value";
    case FieldRole::kReserved: return "reserved";
    case FieldRole::kZeroed: return "zeroed";
  }
  return "value";
}

// Describes a field's definition, not a decoded value. Optional keys appear only where they apply,
// so JSON consumers must treat byteOrder, decimals, unit, values, minimum/maximum, textLimit,
// copyOf and secret as possibly absent. The layout is passed in only so IsTailField can be asked.
nlohmann::json FieldJson(const WireLayout& layout, const WireField& f) {
  nlohmann::json out{{"name", f.name},
                     {"label", FieldCaption(f)},
                     {"offset", f.offset},
                     {"width", f.width},
                     {"format", FieldFormatName(f.format)},
                     {"role", RoleName(f.role)},
                     {"tail", layout.IsTailField(f)}};
  // Byte order matters only when a number spans several bytes, so one-byte numbers omit it.
  if (f.width > 1 && f.isNumber()) out["byteOrder"] = f.order == ByteOrder::kBig ? "big" : "little";
  if (f.format == FieldFormat::kScaled) out["decimals"] = f.decimals;
  if (!f.unit.empty()) out["unit"] = f.unit;
  if (f.format == FieldFormat::kList || f.format == FieldFormat::kFlags) {
    auto values = nlohmann::json::array();
    for (const auto& v : f.values) values.push_back({{"value", v.value}, {"name", v.name}});
    out["values"] = values;
  } else if (f.isNumber() && f.format != FieldFormat::kIpv4) {
    out["minimum"] = f.minimum;
    out["maximum"] = f.effectiveMaximum();
  }
  if (f.format == FieldFormat::kText) out["textLimit"] = f.effectiveTextLimit();
  if (!f.copyOf.empty()) out["copyOf"] = f.copyOf;
  if (f.secret) out["secret"] = true;
  return out;
}

// A request, prefix or suffix frame: its initial bytes in hex plus the definitions of the fields
// placed inside it.
nlohmann::json FrameJson(const WireLayout& layout, const WireFrameBytes& frame) {
  auto fields = nlohmann::json::array();
  for (const auto& f : frame.fields) fields.push_back(FieldJson(layout, f));
  return {{"bytes", ToHex(frame.initial)}, {"fields", fields}};
}

// The JSON counterpart of the text listing. Array fields are described relative to their element,
// not at absolute offsets.
nlohmann::json LayoutJson(const WireLayout& layout) {
  auto fields = nlohmann::json::array();
  for (const auto& f : layout.fields) fields.push_back(FieldJson(layout, f));
  auto arrays = nlohmann::json::array();
  for (const auto& a : layout.arrays) {
    auto arrayFields = nlohmann::json::array();
    for (const auto& f : a.fields) arrayFields.push_back(FieldJson(layout, f));
    nlohmann::json array{{"name", a.name},         {"offset", a.offset},         {"stride", a.stride},
                         {"maxCount", a.maxCount}, {"countField", a.countField}, {"fields", arrayFields}};
    // Group keys are emitted only for grouped arrays.
    if (a.grouped()) {
      array["perGroup"] = a.perGroup;
      array["groupStride"] = a.groupStride;
      array["countsGroups"] = a.countsGroups;
    }
    arrays.push_back(array);
  }
  auto guards = nlohmann::json::array();
  for (const auto& g : layout.replyGuards) guards.push_back({{"offset", g.offset}, {"value", g.value}, {"mask", g.mask}});
  nlohmann::json out{{"name", layout.name},
                     {"description", layout.description},
                     {"readCommand", layout.readCommand},
                     {"writeCommand", layout.writeCommand},
                     {"size", layout.size},
                     {"minimumLength", layout.minimumLength},
                     {"fields", fields},
                     {"arrays", arrays},
                     {"request", FrameJson(layout, layout.request)},
                     {"recordOffset", layout.recordOffset},
                     {"replyGuards", guards},
                     {"replySegment", layout.replySegment},
                     {"writePrefix", FrameJson(layout, layout.writePrefix)},
                     {"writeSuffix", FrameJson(layout, layout.writeSuffix)}};
  // writeStatus appears only when the layout checks the reply to a write.
  if (layout.writeStatus.checked)
    out["writeStatus"] = {{"offset", layout.writeStatus.offset}, {"accepted", layout.writeStatus.accepted}};
  return out;
}

// One line of framing for the table, when the record is not the whole payload.
std::string FramingText(const WireLayout& layout) {
  std::string text;
  // Parts are joined with "; ", so an empty result means the layout has no framing at all.
  // ListLayouts relies on that to skip the framing line.
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  if (!layout.request.empty()) {
    std::string names;
    for (const auto& f : layout.request.fields) names += (names.empty() ? "" : ", ") + std::string(f.name);
    add("request " + ToHex(layout.request.initial) + (names.empty() ? "" : " (" + names + ")"));
  }
  // A zero record offset means the record starts at reply byte 0 and needs no note.
  if (layout.recordOffset) add("record from reply byte " + std::to_string(layout.recordOffset));
  for (const auto& g : layout.replyGuards)
    add("reply byte " + std::to_string(g.offset) + " holds " + CommandText(g.value));
  if (layout.replySegment) add("reply segment " + std::to_string(layout.replySegment));
  if (!layout.writePrefix.empty()) add("write prefix " + ToHex(layout.writePrefix.initial));
  if (!layout.writeSuffix.empty()) add("write suffix " + ToHex(layout.writeSuffix.initial));
  if (layout.writeStatus.checked)
    add("write accepted when reply byte " + std::to_string(layout.writeStatus.offset) + " is " +
        std::to_string(layout.writeStatus.accepted));
  return text;
}

// In JSON mode this prints one array of LayoutJson objects. In text mode each layout gets a header
// line, an optional framing line and a field table, where array fields appear once at the position
// of element 0.
void ListLayouts(bool json) {
  if (json) {
    auto out = nlohmann::json::array();
    for (const WireLayout* layout : AllWireLayouts()) out.push_back(LayoutJson(*layout));
    PrintJson(std::cout, out);
    return;
  }
  for (const WireLayout* layout : AllWireLayouts()) {
    std::cout << layout->name << ": " << layout->description << "\n  read " << CommandText(layout->readCommand)
              << ", write " << CommandText(layout->writeCommand) << ", " << layout->size << " bytes (replies from "
              << layout->minimumLength << ")\n";
    if (const auto framing = FramingText(*layout); !framing.empty()) std::cout << "  " << framing << '\n';
    CliTable table{{"Field", "Offset", "Width", "Format", "Range", "Notes"}, {}};
    // offset is the absolute position shown in the table. For array fields it usually differs from
    // f.offset, so the tail note is added only when the two are equal, as they are for top-level
    // fields.
    const auto addRow = [&table, layout](const WireField& f, const std::string& name, std::size_t offset) {
      std::string notes(f.role == FieldRole::kValue ? "" : RoleName(f.role));
      const auto note = [&notes](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
      if (offset == f.offset && layout->IsTailField(f)) note("tail");
      if (!f.copyOf.empty()) note("copy of " + std::string(f.copyOf));
      if (f.secret) note("secret");
      table.rows.push_back({name, std::to_string(offset), std::to_string(f.width), std::string(FieldFormatName(f.format)),
                            FieldRangeText(f), notes});
    };
    for (const auto& f : layout->fields) addRow(f, std::string(f.name), f.offset);
    for (const auto& a : layout->arrays) {
      // For example, maxCount 8 gives "[0..7]", so a row reads like "streams[0..7].pid".
      const std::string range = "[0.." + std::to_string(a.maxCount - 1) + "]";
      for (const auto& f : a.fields)
        addRow(f, std::string(a.name) + range + "." + std::string(f.name), a.PositionOf(0) + f.offset);
    }
    table.Print(std::cout);
    std::cout << '\n';
  }
}

// Filled by CLI11 for both 'get' and 'set'. timeout stays a string so that Timeout can parse and
// range-check it; its default "20" matches the option help.
struct DeviceOptions {
  std::string file, device, layout, timeout = "20";
  std::vector<std::string> assignments, request;
  bool json = false;
  bool revealSecrets = false;
};

// Exit code for a reply that cannot be parsed as the layout (too short, of
// another shape or another segment).
constexpr int kShortReplyExit = 3;
// Exit code for a write the device answered with a refusal.
constexpr int kWriteRefusedExit = 4;
// Bound on WaitOnline before the first exchange. It is separate from --timeout, which bounds each
// reply.
constexpr auto kOnlineLimit = std::chrono::seconds(5);

// An unknown name fails with a message that lists every registered layout, one per indented line.
const WireLayout& ResolveLayout(const std::string& name) {
  if (const WireLayout* layout = FindWireLayout(name)) return *layout;
  std::string names;
  for (const WireLayout* layout : AllWireLayouts()) names += "\n  " + std::string(layout->name);
  throw CliError("no layout is named \"" + name + "\"; the layouts are:" + names);
}

// --timeout is whole seconds from 1 to 3600, e.g. "20" becomes 20000 ms. It is parsed where an
// exchange starts, so a bad value is reported only after the link is up and WaitOnline has
// returned.
std::chrono::milliseconds Timeout(const DeviceOptions& o) {
  return std::chrono::seconds(ParseCliInteger(o.timeout, "--timeout", 1, 3600));
}

struct Assignment {
  std::string field, value;
};

// Splits at the first '=', so the value may itself contain '=': "name=a=b" gives field "name" and
// value "a=b". An empty value ("name=") passes here and is left to the field's own check, while a
// missing or leading '=' is refused.
Assignment SplitAssignment(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) throw CliError("\"" + text + "\" is not FIELD=VALUE");
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// The read request with the fields --request names; checked before anything is sent.
WireFrameRecord BuildRequest(const WireLayout& layout, const std::vector<std::string>& texts) {
  // Starts from the layout's request template, so request fields that are not named keep their
  // initial bytes.
  WireFrameRecord request(layout.request);
  // --request on a layout whose request has no fields is refused rather than ignored.
  if (!texts.empty() && layout.request.fields.empty())
    throw CliError(std::string(layout.name) + " is read without request fields; --request does not apply");
  for (const auto& text : texts) {
    const auto a = SplitAssignment(text);
    // The first unknown field or bad value aborts with SetText's message. A field named twice
    // takes its last value.
    if (auto r = request.SetText(a.field, a.value); !r) throw CliError(r.message);
  }
  return request;
}

// A write prefix or suffix: its fields take the value of the request field of
// the same name (the input and program a write goes to are those just read).
WireFrameRecord BuildWriteFrame(const WireFrameBytes& frame, const WireFrameRecord& request) {
  // Matching is by name only. A prefix or suffix field with no request field of that name keeps
  // the frame's initial bytes.
  WireFrameRecord out(frame);
  for (const auto& f : frame.fields)
    if (const WireField* same = request.frame().FindField(f.name))
      if (auto r = out.Set(f, request.Get(*same)); !r) throw CliError(r.message);
  return out;
}

// Keeps the raw payload beside the record because the record may not cover all of it. GetPage
// reports the trailing bytes and hexes the payload from this copy.
struct ReadResult {
  WireRecord record;
  std::vector<std::uint8_t> payload;  // the whole reply payload, as carried
};

// Reads the layout from the device; refuses a reply that does not fit the layout.
ReadResult ReadRecord(CliDeviceLink& link, const WireLayout& layout, const WireFrameRecord& request,
                      std::chrono::milliseconds limit) {
  const auto reply = link.Exchange(layout.readCommand, request.bytes(), limit);
  const ReplyView view(reply.data(), reply.size());
  // Decode gives nothing when the reply does not fit the layout. CheckReplyFit is then asked only
  // to explain why, and the command exits with kShortReplyExit.
  auto record = WireRecord::Decode(layout, view);
  if (!record) throw CliError(link.who() + " " + ReplyFitText(CheckReplyFit(layout, view), layout, view.size()),
                              kShortReplyExit);
  // The payload is copied into the result so it outlives the local reply buffer.
  return {*record, std::vector<std::uint8_t>(view.payload().begin(), view.payload().end())};
}

// Every field by path ("frequency", "streams[2].pid"); a tail field the reply
// did not carry is null; a secret one shows as "(secret)" unless revealed; a
// value its field does not allow carries what is wrong with it, so no script
// takes it for a valid one.
std::vector<std::string> FieldPaths(const WireRecord& record) {
  std::vector<std::string> paths;
  for (const auto& f : record.layout().fields) paths.emplace_back(f.name);
  // Array paths cover only the elements the record holds (ElementCount), not maxCount, so a record
  // with 3 elements yields indices 0 to 2.
  for (const auto& a : record.layout().arrays)
    for (std::size_t i = 0, n = record.ElementCount(a); i < n; ++i)
      for (const auto& f : a.fields)
        paths.push_back(std::string(a.name) + "[" + std::to_string(i) + "]." + std::string(f.name));
  return paths;
}

// Checks run in this order for each path: not carried gives null, then secret masking, then any
// value problem is appended. A masked secret therefore never shows its problem, and a text "300"
// with problem P becomes "300 (P)".
nlohmann::json RecordJson(const WireRecord& record, bool revealSecrets) {
  nlohmann::json fields = nlohmann::json::object();
  for (const auto& path : FieldPaths(record)) {
    std::string text;
    if (!record.GetText(path, text)) fields[path] = nullptr;
    else if (record.IsSecret(path) && !revealSecrets) fields[path] = kSecretText;
    else if (auto problem = record.ValueProblem(path); !problem.empty()) fields[path] = text + " (" + problem + ")";
    else fields[path] = text;
  }
  return fields;
}

// Values the reply carried that their fields do not allow, with what is wrong.
nlohmann::json OutOfRangeJson(const WireRecord& record, bool revealSecrets) {
  // Same checks as RecordJson, but keyed to the problem alone. Secret fields are skipped unless
  // revealed, so a hidden value's problem is not listed either.
  nlohmann::json out = nlohmann::json::object();
  for (const auto& path : FieldPaths(record))
    if (!record.IsSecret(path) || revealSecrets)
      if (auto problem = record.ValueProblem(path); !problem.empty()) out[path] = problem;
  return out;
}

std::string PayloadHex(const WireLayout& layout, std::span<const std::uint8_t> payload, bool revealSecrets,
                       bool isWrite) {
  // Revealed output is the raw payload. Otherwise isWrite picks the write or the reply masking
  // routine, each given the layout to find the secret bytes.
  if (revealSecrets) return ToHex(payload);
  return isWrite ? WriteHexWithoutSecrets(layout, payload) : ReplyHexWithoutSecrets(layout, payload);
}

// Everything checkable locally (layout, read command, request fields) is checked before the
// inventory is loaded and the device contacted.
void GetPage(const DeviceOptions& o) {
  const WireLayout& layout = ResolveLayout(o.layout);
  // A read command of 0 marks a layout this command cannot read on its own.
  if (layout.readCommand == 0) throw CliError(std::string(layout.name) + " is not read by a command of its own");
  const WireFrameRecord request = BuildRequest(layout, o.request);
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  const auto read = ReadRecord(link, layout, request, Timeout(o));
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName},
                          {"layout", layout.name},
                          {"request", ToHex(request.bytes())},
                          {"replyLength", read.payload.size()},
                          {"received", read.record.receivedLength()},
                          {"tail", read.record.hasTail()},
                          {"fields", RecordJson(read.record, o.revealSecrets)},
                          {"outOfRange", OutOfRangeJson(read.record, o.revealSecrets)},
                          {"payload", PayloadHex(layout, read.payload, o.revealSecrets, false)}});
    return;
  }
  std::cout << "from " << link.who() << '\n' << read.record.Dump(o.revealSecrets);
  // Bytes beyond the record are reported, not parsed. For example, a 120-byte payload with
  // recordOffset 4 and size 100 prints "(16 bytes after the record, not parsed)".
  if (read.payload.size() > layout.recordOffset + layout.size)
    std::cout << "  (" << read.payload.size() - layout.recordOffset - layout.size
              << " bytes after the record, not parsed)\n";
}

// Plain assignments are tried on a scratch record built from the layout alone, so their names and
// values fail before any exchange. Array paths (those containing '[') are only split here; they
// are checked when SetPage applies them to the read record, whose element count decides which
// indices exist.
std::vector<Assignment> ParseAssignments(const WireLayout& layout, const std::vector<std::string>& texts) {
  std::vector<Assignment> out;
  WireRecord scratch(layout);
  for (const auto& text : texts) {
    Assignment a = SplitAssignment(text);
    // Names and values of plain fields are checked before anything is sent.
    if (a.field.find('[') == std::string::npos)
      if (auto r = scratch.SetText(a.field, a.value); !r) throw CliError(r.message);
    out.push_back(std::move(a));
  }
  return out;
}

// Assignments, request, prefix and suffix are all built before the device is contacted. Then the
// page is read, the assignments applied, and the record encoded and written with one further
// exchange.
void SetPage(const DeviceOptions& o) {
  const WireLayout& layout = ResolveLayout(o.layout);
  // 'set' needs both commands because it reads before it writes.
  if (layout.readCommand == 0 || layout.writeCommand == 0)
    throw CliError(std::string(layout.name) + " is not read and written by commands of its own");
  const auto assignments = ParseAssignments(layout, o.assignments);
  const WireFrameRecord request = BuildRequest(layout, o.request);
  const WireFrameRecord prefix = BuildWriteFrame(layout.writePrefix, request);
  const WireFrameRecord suffix = BuildWriteFrame(layout.writeSuffix, request);
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  // Read first: every byte the assignments do not name goes back as read,
  // and nothing the reply did not carry is added.
  WireRecord record = ReadRecord(link, layout, request, Timeout(o)).record;
  // Assignments apply in command-line order, so a field named twice ends with the last value. A
  // bad array index fails here, after the read but before anything is written.
  for (const auto& a : assignments)
    if (auto r = record.SetText(a.field, a.value); !r) throw CliError(r.message);
  const auto payload = record.EncodeWriteAsRead(&prefix, &suffix);
  // The write exchange gets the full --timeout again, separately from the read.
  const auto reply = link.Exchange(layout.writeCommand, payload, Timeout(o));
  const ReplyView answer(reply.data(), reply.size());
  // A refusal exits with kWriteRefusedExit. The status byte is quoted when the reply is long
  // enough to hold writeStatus.offset; otherwise the message says the reply had no status.
  if (!WriteAccepted(layout, answer.payload())) {
    const auto status = answer.u8(layout.writeStatus.offset);
    throw CliError(link.who() + " refused the write of " + std::string(layout.name) +
                       (status ? " (status " + std::to_string(*status) + ")" : " (no status in its reply)"),
                   kWriteRefusedExit);
  }
  // JSON "fields" shows the whole record as written, not just the changed fields.
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName},
                          {"layout", layout.name},
                          {"written", payload.size()},
                          {"fields", RecordJson(record, o.revealSecrets)},
                          {"payload", PayloadHex(layout, payload, o.revealSecrets, true)}});
    return;
  }
  std::cout << "wrote " << payload.size() << " bytes of " << layout.name << " to " << link.who() << '\n';
  // Only the assigned fields are echoed, read back from the record so they appear as the record
  // formats them. Secrets stay masked unless revealed.
  for (const auto& a : assignments) {
    std::string text;
    record.GetText(a.field, text);
    if (record.IsSecret(a.field) && !o.revealSecrets) text = kSecretText;
    std::cout << "  " << a.field << " = " << text << '\n';
  }
}

}  // namespace

// The layouts flag lives in a shared_ptr because its callback runs after this function returns.
// 'get' and 'set' share one DeviceOptions object the same way.
void RegisterPageCommands(CLI::App& app) {
  auto* page = app.add_subcommand("page", "Wire layouts of the device pages");
  page->require_subcommand(1);
  auto json = std::make_shared<bool>(false);
  auto* layouts = page->add_subcommand("layouts", "List every declared layout with its commands and fields");
  layouts->add_flag("--json", *json, "Print JSON");
  layouts->callback([json] { ListLayouts(*json); });

  auto o = std::make_shared<DeviceOptions>();
  auto* get = page->add_subcommand("get", "Read a device's page data and show it field by field");
  AddDeviceOptions(get, o->file, o->device);
  get->add_option("--layout", o->layout, "Layout name (see 'page layouts')")->required();
  get->add_option("--timeout", o->timeout, "Seconds to wait for the reply (default 20)");
  // allow_extra_args(false) limits each --request to one value, as it does for 'set'.
  get->add_option("--request", o->request, "Request field of the read, NAME=VALUE (repeatable)")
      ->allow_extra_args(false);
  get->add_flag("--reveal-secrets", o->revealSecrets, "Show the values of secret fields");
  get->add_flag("--json", o->json, "Print JSON");
  get->callback([o] { GetPage(*o); });

  auto* set = page->add_subcommand("set", "Read a device's page data, change named fields and write it back");
  AddDeviceOptions(set, o->file, o->device);
  set->add_option("--layout", o->layout, "Layout name (see 'page layouts')")->required();
  set->add_option("--timeout", o->timeout, "Seconds to wait for each reply (default 20)");
  // One value per --request, so the FIELD=VALUE arguments after it stay fields.
  set->add_option("--request", o->request,
                  "Request field of the read, NAME=VALUE (repeatable); the write goes to the same place")
      ->allow_extra_args(false);
  set->add_flag("--reveal-secrets", o->revealSecrets, "Show the values of secret fields");
  // The assignments are positional and required, so 'set' with nothing to change is refused by the
  // parser.
  set->add_option("FIELD=VALUE", o->assignments, "Fields to change")->required();
  set->add_flag("--json", o->json, "Print JSON");
  set->callback([o] { SetPage(*o); });
}
