#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "pages/framework/WireFieldText.h"
#include "pages/framework/WireLayoutRegistry.h"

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

}  // namespace

void RegisterPageCommands(CLI::App& app) {
  auto* page = app.add_subcommand("page", "Wire layouts of the device pages");
  page->require_subcommand(1);
  auto json = std::make_shared<bool>(false);
  auto* layouts = page->add_subcommand("layouts", "List every declared layout with its commands and fields");
  layouts->add_flag("--json", *json, "Print JSON");
  layouts->callback([json] { ListLayouts(*json); });
}
