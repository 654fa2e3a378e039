#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "link/ReplyView.h"
#include "wire/WireFieldText.h"
#include "wire/WireLayoutRegistry.h"
#include "wire/WireRecord.h"

namespace {

std::string CommandText(std::uint8_t code) {
  if (code == 0) return "-";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

std::string_view FormatName(FieldFormat format) {
  switch (format) {
    case FieldFormat::kDecimal: return "decimal";
    case FieldFormat::kHex: return "hex";
    case FieldFormat::kScaled: return "scaled";
    case FieldFormat::kList: return "list";
    case FieldFormat::kBytes: return "bytes";
    case FieldFormat::kFlags: return "flags";
    case FieldFormat::kIpv4: return "ipv4";
    case FieldFormat::kMac: return "mac";
    case FieldFormat::kText: return "text";
  }
  return "decimal";
}

std::string_view RoleName(FieldRole role) {
  switch (role) {
    case FieldRole::kValue: return "value";
    case FieldRole::kReserved: return "reserved";
    case FieldRole::kZeroed: return "zeroed";
  }
  return "value";
}

nlohmann::json FieldJson(const WireLayout& layout, const WireField& f) {
  nlohmann::json out{{"name", f.name},
                     {"label", FieldCaption(f)},
                     {"offset", f.offset},
                     {"width", f.width},
                     {"format", FormatName(f.format)},
                     {"role", RoleName(f.role)},
                     {"tail", layout.IsTailField(f)}};
  if (f.width > 1 && f.isNumber()) out["byteOrder"] = f.order == ByteOrder::kBig ? "big" : "little";
  if (f.format == FieldFormat::kScaled) out["decimals"] = f.decimals;
  if (!f.unit.empty()) out["unit"] = f.unit;
  if (f.format == FieldFormat::kList) {
    auto values = nlohmann::json::array();
    for (const auto& v : f.values) values.push_back({{"value", v.value}, {"name", v.name}});
    out["values"] = values;
  } else if (f.isNumber()) {
    out["minimum"] = f.minimum;
    out["maximum"] = f.effectiveMaximum();
  }
  if (!f.copyOf.empty()) out["copyOf"] = f.copyOf;
  return out;
}

void ListLayouts(bool json) {
  if (json) {
    auto out = nlohmann::json::array();
    for (const WireLayout* layout : AllWireLayouts()) {
      auto fields = nlohmann::json::array();
      for (const auto& f : layout->fields) fields.push_back(FieldJson(*layout, f));
      auto arrays = nlohmann::json::array();
      for (const auto& a : layout->arrays) {
        auto arrayFields = nlohmann::json::array();
        for (const auto& f : a.fields) arrayFields.push_back(FieldJson(*layout, f));
        arrays.push_back({{"name", a.name}, {"offset", a.offset}, {"stride", a.stride}, {"maxCount", a.maxCount},
                          {"countField", a.countField}, {"fields", arrayFields}});
      }
      out.push_back({{"name", layout->name},
                     {"description", layout->description},
                     {"readCommand", layout->readCommand},
                     {"writeCommand", layout->writeCommand},
                     {"size", layout->size},
                     {"minimumLength", layout->minimumLength},
                     {"fields", fields},
                     {"arrays", arrays}});
    }
    PrintJson(std::cout, out);
    return;
  }
  for (const WireLayout* layout : AllWireLayouts()) {
    std::cout << layout->name << ": " << layout->description << "\n  read " << CommandText(layout->readCommand)
              << ", write " << CommandText(layout->writeCommand) << ", " << layout->size << " bytes (replies from "
              << layout->minimumLength << ")\n";
    CliTable table{{"Field", "Offset", "Width", "Format", "Range", "Notes"}, {}};
    for (const auto& f : layout->fields) {
      std::string notes(f.role == FieldRole::kValue ? "" : RoleName(f.role));
      if (layout->IsTailField(f)) notes += notes.empty() ? "tail" : ", tail";
      if (!f.copyOf.empty()) notes += (notes.empty() ? "copy of " : ", copy of ") + std::string(f.copyOf);
      table.rows.push_back({std::string(f.name), std::to_string(f.offset), std::to_string(f.width),
                            std::string(FormatName(f.format)), FieldRangeText(f), notes});
    }
    table.Print(std::cout);
    std::cout << '\n';
  }
}

struct DeviceOptions {
  std::string file, device, layout, timeout = "20";
  std::vector<std::string> assignments;
  bool json = false;
};

// Exit code for a reply too short to parse.
constexpr int kShortReplyExit = 3;
constexpr auto kOnlineLimit = std::chrono::seconds(5);

const WireLayout& ResolveLayout(const std::string& name) {
  if (const WireLayout* layout = FindWireLayout(name)) return *layout;
  std::string names;
  for (const WireLayout* layout : AllWireLayouts()) names += "\n  " + std::string(layout->name);
  throw CliError("no layout is named \"" + name + "\"; the layouts are:" + names);
}

std::chrono::milliseconds Timeout(const DeviceOptions& o) {
  return std::chrono::seconds(ParseCliInteger(o.timeout, "--timeout", 1, 3600));
}

// Reads the layout from the device; refuses a reply shorter than the layout's minimum.
WireRecord ReadRecord(CliDeviceLink& link, const WireLayout& layout, std::chrono::milliseconds limit) {
  const auto reply = link.Exchange(layout.readCommand, {}, limit);
  const ReplyView view(reply.data(), reply.size());
  auto record = WireRecord::Decode(layout, view);
  if (!record)
    throw CliError(link.who() + " replied with " + std::to_string(view.size()) + " bytes, fewer than the " +
                       std::to_string(layout.minimumLength) + " that " + std::string(layout.name) +
                       " needs; nothing was parsed",
                   kShortReplyExit);
  return *record;
}

nlohmann::json RecordJson(const WireRecord& record) {
  nlohmann::json fields = nlohmann::json::object();
  for (const auto& f : record.layout().fields) {
    std::string text;
    if (record.GetText(f.name, text)) fields[std::string(f.name)] = text;
    else fields[std::string(f.name)] = nullptr;  // a tail field the reply did not carry
  }
  return fields;
}

void GetPage(const DeviceOptions& o) {
  const WireLayout& layout = ResolveLayout(o.layout);
  if (layout.readCommand == 0) throw CliError(std::string(layout.name) + " is not read by a command of its own");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  const WireRecord record = ReadRecord(link, layout, Timeout(o));
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName},
                          {"layout", layout.name},
                          {"received", record.receivedLength()},
                          {"tail", record.hasTail()},
                          {"fields", RecordJson(record)},
                          {"payload", ToHex(record.bytes().first(record.receivedLength()))}});
    return;
  }
  std::cout << "from " << link.who() << '\n' << record.Dump();
}

struct Assignment {
  std::string field, value;
};

std::vector<Assignment> ParseAssignments(const WireLayout& layout, const std::vector<std::string>& texts) {
  std::vector<Assignment> out;
  WireRecord scratch(layout);
  for (const auto& text : texts) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CliError("\"" + text + "\" is not FIELD=VALUE");
    Assignment a{text.substr(0, eq), text.substr(eq + 1)};
    // Names and values of plain fields are checked before anything is sent.
    if (a.field.find('[') == std::string::npos)
      if (auto r = scratch.SetText(a.field, a.value); !r) throw CliError(r.message);
    out.push_back(std::move(a));
  }
  return out;
}

void SetPage(const DeviceOptions& o) {
  const WireLayout& layout = ResolveLayout(o.layout);
  if (layout.readCommand == 0 || layout.writeCommand == 0)
    throw CliError(std::string(layout.name) + " is not read and written by commands of its own");
  const auto assignments = ParseAssignments(layout, o.assignments);
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  CliDeviceLink link(loaded.inventory, ResolveCliDevice(loaded.inventory, o.device));
  link.WaitOnline(kOnlineLimit);
  // Read first: every byte the assignments do not name goes back as read.
  WireRecord record = ReadRecord(link, layout, Timeout(o));
  for (const auto& a : assignments)
    if (auto r = record.SetText(a.field, a.value); !r) throw CliError(r.message);
  const auto payload = record.Encode();
  link.Exchange(layout.writeCommand, payload, Timeout(o));
  if (o.json) {
    PrintJson(std::cout, {{"device", link.device()->deviceName},
                          {"layout", layout.name},
                          {"written", payload.size()},
                          {"fields", RecordJson(record)},
                          {"payload", ToHex(payload)}});
    return;
  }
  std::cout << "wrote " << payload.size() << " bytes of " << layout.name << " to " << link.who() << '\n';
  for (const auto& a : assignments) {
    std::string text;
    record.GetText(a.field, text);
    std::cout << "  " << a.field << " = " << text << '\n';
  }
}

}  // namespace

void RegisterPageCommands(CLI::App& app) {
  auto* page = app.add_subcommand("page", "Wire layouts of the device pages");
  page->require_subcommand(1);
  auto json = std::make_shared<bool>(false);
  auto* layouts = page->add_subcommand("layouts", "List every declared layout with its commands and fields");
  layouts->add_flag("--json", *json, "Print JSON");
  layouts->callback([json] { ListLayouts(*json); });

  auto o = std::make_shared<DeviceOptions>();
  auto* get = page->add_subcommand("get", "Read a device's page data and show it field by field");
  get->add_option("--inventory", o->file, "Inventory file")->required();
  get->add_option("--device", o->device, "Device name or ADDRESS:PORT")->required();
  get->add_option("--layout", o->layout, "Layout name (see 'page layouts')")->required();
  get->add_option("--timeout", o->timeout, "Seconds to wait for the reply (default 20)");
  get->add_flag("--json", o->json, "Print JSON");
  get->callback([o] { GetPage(*o); });

  auto* set = page->add_subcommand("set", "Read a device's page data, change named fields and write it back");
  set->add_option("--inventory", o->file, "Inventory file")->required();
  set->add_option("--device", o->device, "Device name or ADDRESS:PORT")->required();
  set->add_option("--layout", o->layout, "Layout name (see 'page layouts')")->required();
  set->add_option("--timeout", o->timeout, "Seconds to wait for each reply (default 20)");
  set->add_option("FIELD=VALUE", o->assignments, "Fields to change")->required();
  set->add_flag("--json", o->json, "Print JSON");
  set->callback([o] { SetPage(*o); });
}
