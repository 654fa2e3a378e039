/*
 * Implements `catalogue`, which prints every entry of DeviceTypes() with its hex type code, name
 * and tabs, either as a table or as JSON. Each tab is shown with its title, page class and
 * parameter. IsPageClassBuilt marks the page classes that have no built page.
 */
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "model/DeviceCatalogue.h"
#include "pages/BuiltPageClasses.h"

namespace {

std::string HexCode(std::uint16_t code) {
  char text[8];
  // Four uppercase hex digits, e.g. 0x3101; the 8-byte buffer holds those six characters and the
  // terminator.
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}

void PrintCatalogue(bool json) {
  const auto types = DeviceTypes();
  if (json) {
    auto out = nlohmann::json::array();
    for (std::size_t i = 0; i < types.size(); ++i) {
      const auto& t = types[i];
      auto pages = nlohmann::json::array();
      for (std::size_t p = 0; p < t.tabCount(); ++p) {
        const auto tab = t.tab(p);
        pages.push_back({{"title", tab.title},
                         {"class", tab.pageClass},
                         {"parameter", tab.parameter},
                         {"built", IsPageClassBuilt(tab.pageClass)}});
      }
      // "position" is the type's index in DeviceTypes(), the same number the table prints in its
      // "#" column.
      out.push_back({{"position", i}, {"code", HexCode(t.typeCode)}, {"name", t.name},
                     {"singlePage", t.isSinglePage()}, {"pages", pages}});
    }
    PrintJson(std::cout, out);
    return;
  }
  CliTable table{{"#", "Code", "Name", "Pages"}, {}};
  for (std::size_t i = 0; i < types.size(); ++i) {
    const auto& t = types[i];
    std::string pages;
    for (std::size_t p = 0; p < t.tabCount(); ++p) {
      const auto tab = t.tab(p);
      if (p) pages += "; ";
      pages += "\"" + std::string(tab.title) + "\" " + std::string(tab.pageClass) + " " + std::to_string(tab.parameter);
      if (!IsPageClassBuilt(tab.pageClass)) pages += " (not built)";
    }
    table.rows.push_back({std::to_string(i), HexCode(t.typeCode), std::string(t.name), pages});
  }
  table.Print(std::cout);
}

}  // namespace

void RegisterCatalogueCommands(CLI::App& app) {
  auto* cmd = app.add_subcommand("catalogue", "List every device type with its code and pages (and which pages are built)");
  // The flag lives in a shared_ptr because CLI11 writes to it at parse time, after this function
  // has returned; the callback keeps its own copy.
  auto json = std::make_shared<bool>(false);
  cmd->add_flag("--json", *json, "Print JSON");
  cmd->callback([json] { PrintCatalogue(*json); });
}
