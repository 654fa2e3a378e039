/*
 * Builds the Lua dissector as a single string: a fixed header comment and prologue, then the
 * generated tables, then the fixed runtime that reads them. ScriptWriter streams each table into
 * the shared output stream. Its DissectorAbbreviations set hands out every display-filter name, so
 * the header names are taken before any layout, field or array name. Layout indices in BY_COMMAND
 * and BY_TYPE are 1-based positions in the order AllWireLayouts returns, which is also the order
 * LAYOUTS is written in. Quoted and Hex turn strings and numbers into Lua literals.
 */
#include "cli/DissectorScript.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "cli/DissectorAbbreviations.h"
#include "cli/DissectorRuntime.h"
#include "cli/FieldFormatName.h"
#include "link/LinkFrame.h"
#include "model/DeviceCatalogue.h"
#include "sim/SimBehaviourTable.h"
#include "sim/SimRecord.h"
#include "wire/WireFieldText.h"
#include "wire/WireLayoutRegistry.h"

namespace {

// A Lua string literal; bytes outside printable ASCII as decimal escapes.
std::string Quoted(std::string_view text) {
  // Quotes and backslashes get a backslash; control and non-ASCII bytes become decimal escapes.
  // For example, a"b becomes "a\"b", and a newline byte becomes \010.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Always three digits, so a digit that follows cannot join the escape.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03u", unsigned(c));
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Upper-case hexadecimal with a 0x prefix, which Lua reads as a number, so keys written this way
// match integer codes at run time; for example, 4353 gives "0x1101".
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// How the field is read in the script: numbers of other widths than 1 to 4
// bytes, addresses of other widths, are shown as bytes.
std::string_view ScriptKind(const WireField& f) {
  // ProtoFieldOf indexes its uint table by width for the numeric kinds, so numbers must be 1 to 4
  // bytes wide to keep their own kind. For example, a 6-byte decimal field becomes "bytes", while
  // a 4-byte ipv4 field stays "ipv4".
  if (f.isNumber() && (f.width < 1 || f.width > 4)) return "bytes";
  if (f.format == FieldFormat::kIpv4 && f.width != 4) return "bytes";
  if (f.format == FieldFormat::kMac && f.width != 6) return "bytes";
  return FieldFormatName(f.format);
}

// Chooses the ProtoField constructor from the kind. Hex and flags display in base.HEX, decimal and
// list in base.DEC; a 2-byte decimal field gives ProtoField.uint16(abbrev, label, base.DEC). Any
// other kind falls through to ProtoField.bytes.
std::string ProtoFieldOf(const WireField& f, std::string_view kind, const std::string& abbrev) {
  const std::string label = Quoted(FieldCaption(f));
  const std::string a = Quoted(abbrev);
  // A secret is registered without a value: the tree shows that it is there, never what it holds.
  if (f.secret) return "ProtoField.none(" + a + ", " + label + ")";
  if (kind == "scaled") return "ProtoField.double(" + a + ", " + label + ")";
  if (kind == "decimal" || kind == "hex" || kind == "list" || kind == "flags") {
    static constexpr std::string_view kUint[] = {"", "uint8", "uint16", "uint24", "uint32"};
    const std::string base = kind == "hex" || kind == "flags" ? "base.HEX" : "base.DEC";
    return "ProtoField." + std::string(kUint[f.width]) + "(" + a + ", " + label + ", " + base + ")";
  }
  if (kind == "ipv4") return "ProtoField.ipv4(" + a + ", " + label + ")";
  if (kind == "mac") return "ProtoField.ether(" + a + ", " + label + ")";
  if (kind == "text") return "ProtoField.string(" + a + ", " + label + ")";
  return "ProtoField.bytes(" + a + ", " + label + ")";
}

// Each public method writes one local Lua table. Every name passes through abbreviations_ in the
// order the tables are written, so calling the methods in a different order can change the names
// given out.
class ScriptWriter {
 public:
  explicit ScriptWriter(std::ostream& out) : out_(out) {}

  // The codes the link engine answers itself, and the type allowed to send without a CRC.
  void LinkCommands() {
    static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
        {LinkFrame::kPoll, "Poll"},
        {LinkFrame::kVersion, "Version"},
        {LinkFrame::kConfigOperation, "Configuration operation"},
        {LinkFrame::kDeviceRestart, "Device restart"},
        {LinkFrame::kTransferExport, "Configuration export"},
        {LinkFrame::kTransferErase, "Configuration erase"},
        {LinkFrame::kTransferImport, "Configuration import"},
    };
    // CRC_EXEMPT_TYPE is written in hexadecimal; LINK_COMMANDS is keyed by the decimal command
    // code.
    out_ << "local CRC_EXEMPT_TYPE = " << Hex(LinkFrame::kCrcExemptTypeCode) << "\n\nlocal LINK_COMMANDS = {\n";
    for (const auto& [code, name] : kNames) out_ << "  [" << unsigned(code) << "] = " << Quoted(name) << ",\n";
    out_ << "}\n\n";
  }

  void Types() {
    out_ << "local TYPES = {\n";
    // Only the first catalogue entry for each type code is written, so a repeated code keeps its
    // first name and never appears twice as a Lua key.
    std::set<std::uint16_t> seen;
    for (const auto& t : DeviceTypes())
      if (seen.insert(t.typeCode).second) out_ << "  [" << Hex(t.typeCode) << "] = " << Quoted(t.name) << ",\n";
    out_ << "}\n\n";
  }

  void Layouts() {
    out_ << "local LAYOUTS = {\n";
    // This order fixes the 1-based indices that Candidates and IndexOf refer to.
    for (const WireLayout* layout : AllWireLayouts()) Layout(*layout);
    out_ << "}\n\n";
  }

  // Every layout by command code, and the layouts each type is known to
  // speak (the records the simulator declares for the type).
  void Candidates() {
    const auto layouts = AllWireLayouts();
    std::map<std::uint8_t, std::vector<std::size_t>> byCommand;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      // The index is i + 1 because Lua arrays start at 1, and a command of 0 means none. A layout
      // whose write command equals its read command is listed once. For example, the first layout
      // with read 0x10 and write 0x11 adds {1} under both codes.
      if (layouts[i]->readCommand) byCommand[layouts[i]->readCommand].push_back(i + 1);
      if (layouts[i]->writeCommand && layouts[i]->writeCommand != layouts[i]->readCommand)
        byCommand[layouts[i]->writeCommand].push_back(i + 1);
    }
    out_ << "local BY_COMMAND = {\n";
    for (const auto& [command, list] : byCommand) out_ << "  [" << Hex(command) << "] = " << List(list) << ",\n";
    out_ << "}\n\n";

    // For each distinct type, the simulator's records are grouped by read and write code.
    // Duplicate layout indices, zero codes and records whose layout IndexOf cannot place are all
    // skipped. Types left with no layouts are not written.
    const SimBehaviourTable behaviours = StandardSimBehaviours();
    out_ << "local BY_TYPE = {\n";
    std::set<std::uint16_t> seen;
    for (const auto& t : DeviceTypes()) {
      if (!seen.insert(t.typeCode).second) continue;
      std::map<std::uint8_t, std::vector<std::size_t>> byTypeCommand;
      for (const SimRecord& record : behaviours.Records(t.typeCode)) {
        const std::size_t index = IndexOf(record.layout);
        if (index == 0) continue;
        for (std::uint8_t command : {record.readCode, record.writeCode}) {
          if (command == 0) continue;
          auto& list = byTypeCommand[command];
          if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
        }
      }
      if (byTypeCommand.empty()) continue;
      out_ << "  [" << Hex(t.typeCode) << "] = {";
      for (const auto& [command, list] : byTypeCommand) out_ << " [" << Hex(command) << "] = " << List(list) << ",";
      out_ << " },\n";
    }
    out_ << "}\n\n";
  }

  // This is the number of LAYOUTS entries, reported through DissectorFigures.
  std::size_t layoutCount() const { return AllWireLayouts().size(); }
  DissectorAbbreviations& abbreviations() { return abbreviations_; }

 private:
  // Renders indices as a Lua array literal, for example {1, 4}; an empty list gives {}.
  static std::string List(const std::vector<std::size_t>& list) {
    std::string text = "{";
    for (std::size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + std::to_string(list[i]);
    return text + "}";
  }

  // 1-based position in the script's LAYOUTS; 0 for none.
  static std::size_t IndexOf(const WireLayout* layout) {
    // Matching goes by pointer identity first, then by name through FindWireLayout. Returning 0
    // makes callers skip the record.
    if (!layout) return 0;
    const auto layouts = AllWireLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i)
      if (layouts[i] == layout) return i + 1;
    // A record declared from a copy of a listed layout.
    if (const WireLayout* named = FindWireLayout(layout->name))
      for (std::size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i] == named) return i + 1;
    return 0;
  }

  // Writes one Lua table entry for a field. Its abbreviation is requested as group plus the name
  // part; for example, group "solmaran.qampage" and field "Symbol Rate" request
  // "solmaran.qampage.symbol_rate". The le flag appears only on multi-byte little-endian numbers,
  // vals only on list and flags fields, and reserved on any role other than kValue.
  std::string Field(const WireField& f, const std::string& group, bool tail) {
    const std::string_view kind = ScriptKind(f);
    const std::string abbrev = abbreviations_.Take(group + "." + DissectorNamePart(f.name));
    std::ostringstream o;
    o << "{pf = pf(" << ProtoFieldOf(f, kind, abbrev) << "), name = " << Quoted(f.name)
      << ", label = " << Quoted(FieldCaption(f)) << ", off = " << f.offset << ", w = " << f.width << ", k = \""
      << kind << "\"";
    if (f.width > 1 && f.isNumber() && f.order == ByteOrder::kLittle) o << ", le = true";
    if (f.format == FieldFormat::kScaled) o << ", dec = " << unsigned(f.decimals);
    if (!f.unit.empty()) o << ", unit = " << Quoted(f.unit);
    if (!f.values.empty() && (f.format == FieldFormat::kList || f.format == FieldFormat::kFlags)) {
      o << ", vals = {";
      for (const auto& v : f.values) o << "{" << v.value << ", " << Quoted(v.name) << "}, ";
      o << "}";
    }
    if (f.role != FieldRole::kValue) o << ", reserved = true";
    if (f.secret) o << ", secret = true";
    if (tail) o << ", tail = true";
    o << "}";
    return o.str();
  }

  // Only a layout's own fields pass tailOf; frame and array fields pass nullptr, so none of them
  // is marked tail.
  std::string Fields(std::span<const WireField> fields, const std::string& group, const WireLayout* tailOf) {
    std::string text = "{\n";
    for (const auto& f : fields)
      text += "      " + Field(f, group, tailOf && tailOf->IsTailField(f)) + ",\n";
    return text + "    }";
  }

  // A byte covered by no field, meaning it lies outside every field's range from offset up to
  // end(), is written into fixed as a pair {offset, initial value}. For example, in a 4-byte frame
  // whose only field covers bytes 1 and 2, fixed gets {0, …} and {3, …}.
  std::string Frame(const WireFrameBytes& frame, const std::string& group) {
    std::string fixed = "{";
    for (std::size_t i = 0; i < frame.size(); ++i) {
      bool named = false;
      for (const auto& f : frame.fields) named = named || (i >= f.offset && i < f.end());
      if (!named) fixed += "{" + std::to_string(i) + ", " + std::to_string(frame.initial[i]) + "}, ";
    }
    fixed += "}";
    return "{size = " + std::to_string(frame.size()) + ", fixed = " + fixed +
           ", fields = " + Fields(frame.fields, group, nullptr) + "}";
  }

  void Layout(const WireLayout& l) {
    // The group becomes the prefix for every field of the layout; request, write-prefix and
    // write-suffix fields get their own sub-groups beneath it.
    const std::string group = abbreviations_.Take("solmaran." + DissectorNamePart(l.name));
    out_ << "  { -- " << l.name << "\n    name = " << Quoted(l.name) << ", desc = " << Quoted(l.description)
         << ", read = " << unsigned(l.readCommand) << ", write = " << unsigned(l.writeCommand)
         << ", size = " << l.size << ", min = " << l.minimumLength << ", roff = " << l.recordOffset
         << ", minreply = " << l.MinimumReplyLength() << ", seg = " << unsigned(l.replySegment) << ",\n";
    out_ << "    tree = pf(ProtoField.none(" << Quoted(group) << ", " << Quoted(l.name) << ")),\n";
    out_ << "    guards = {";
    // Each guard is written as an {offset, value, mask} triple.
    for (const auto& g : l.replyGuards)
      out_ << "{" << g.offset << ", " << unsigned(g.value) << ", " << unsigned(g.mask) << "}, ";
    out_ << "},\n";
    // The status entry is written only when the layout checks a write status.
    if (l.writeStatus.checked)
      out_ << "    status = {" << l.writeStatus.offset << ", " << unsigned(l.writeStatus.accepted) << "},\n";
    if (!l.request.empty()) out_ << "    request = " << Frame(l.request, group + ".request") << ",\n";
    if (!l.writePrefix.empty()) out_ << "    prefix = " << Frame(l.writePrefix, group + ".write_prefix") << ",\n";
    if (!l.writeSuffix.empty()) out_ << "    suffix = " << Frame(l.writeSuffix, group + ".write_suffix") << ",\n";
    out_ << "    fields = " << Fields(l.fields, group, &l) << ",\n";
    out_ << "    arrays = {\n";
    for (const auto& a : l.arrays) {
      // Array groups nest under the layout group, and array fields are named under the array
      // group.
      const std::string arrayGroup = abbreviations_.Take(group + "." + DissectorNamePart(a.name));
      out_ << "     {name = " << Quoted(a.name) << ", off = " << a.offset << ", stride = " << a.stride
           << ", max = " << a.maxCount << ", per = " << a.perGroup << ", gstride = " << a.groupStride
           << ", groups = " << (a.countsGroups ? "true" : "false");
      if (!a.countField.empty()) out_ << ", count = " << Quoted(a.countField);
      out_ << ",\n      tree = pf(ProtoField.none(" << Quoted(arrayGroup) << ", " << Quoted(a.name) << ")),\n";
      out_ << "      fields = " << Fields(a.fields, arrayGroup, nullptr) << "},\n";
    }
    out_ << "    },\n  },\n";
  }

  // The stream is borrowed, so it must outlive the writer.
  std::ostream& out_;
  // Holds every name taken. Its size, including header and group names, becomes the fields figure.
  DissectorAbbreviations abbreviations_;
};

}  // namespace

// "QamPage-Qpsk" traces as q,a,m,p,a,g,e, then '-' becomes '_', then q,p,s,k, giving
// "qampage_qpsk". Leading separators are dropped, runs of separators collapse to one '_', and
// trailing ones are trimmed. A text with no letters or digits gives "field".
std::string DissectorNamePart(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') out += char(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "field" : out;
}

// The tables are written between the prologue and the runtime. Figures are filled only when a
// pointer is given.
std::string GenerateDissectorScript(DissectorFigures* figures) {
  std::ostringstream out;
  out << "-- Wireshark dissector for the Solmaran device link (UDP), written by\n"
         "-- `solmaran-cli dissector` from the device type catalogue and the declared\n"
         "-- wire layouts. Regenerate it rather than editing it.\n"
         "--\n"
         "-- Load: wireshark -X lua_script:solmaran.lua, or copy it to the personal plugins folder.\n\n";
  out << DissectorPrologue();
  ScriptWriter writer(out);
  // Header fields come first: the runtime registers them through the same set of names.
  for (const auto& name : DissectorHeaderAbbreviations()) writer.abbreviations().Take(name);
  writer.LinkCommands();
  writer.Types();
  writer.Layouts();
  writer.Candidates();
  // The runtime comes last because its code refers to the local tables declared above it.
  out << DissectorRuntime();
  if (figures) {
    figures->layouts = writer.layoutCount();
    figures->fields = writer.abbreviations().size();
  }
  return out.str();
}
