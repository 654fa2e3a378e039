/*
 * Checks and converts command-line option text (integers, hex bytes, device types, device names or
 * ADDRESS:PORT), loads and saves the inventory, and prints results as aligned tables or indented
 * JSON. Every refusal is a CliError whose message already names the option or file, so commands
 * call these helpers and let the error propagate.
 */
#include "cli/CliSupport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "link/ReplyView.h"
#include "model/DeviceCatalogue.h"
#include "model/InventoryFile.h"
#include "model/Ipv4Address.h"

// Widths come from headers and cells alike. Every cell except a line's last is padded to its
// column width plus two spaces, so no line has trailing blanks. Example: a header "Name" above a
// cell "ab" pads "ab" with four spaces.
void CliTable::Print(std::ostream& out) const {
  std::vector<std::size_t> widths(headers.size(), 0);
  for (std::size_t c = 0; c < headers.size(); ++c) widths[c] = headers[c].size();
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      text += cells[c];
      if (c + 1 < cells.size()) text += std::string(widths[c] - cells[c].size() + 2, ' ');
    }
    out << text << '\n';
  };
  line(headers);
  for (const auto& row : rows) line(row);
}

// Output is indented by two spaces, and non-ASCII text is written as UTF-8 rather than escaped.
void PrintJson(std::ostream& out, const nlohmann::json& value) {
  // Names come from files and devices; bytes that are not UTF-8 show as
  // U+FFFD instead of ending the output with an exception.
  out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::int64_t ParseCliInteger(std::string_view text, std::string_view what, std::int64_t min, std::int64_t max) {
  std::string_view digits = text;
  int base = 10;
  // Only 0x or 0X followed by at least one more character switches to base 16. "0x1F" gives 31,
  // while a bare "0x" stays decimal and is refused.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Every character must be consumed, so "12ab" is refused. A value beyond int64 sets ec and is
  // refused as well.
  const bool ok = ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  if (!ok || value < min || value > max)
    throw CliError(std::string(what) + " must be a number between " + std::to_string(min) + " and " +
                   std::to_string(max) + " (got \"" + std::string(text) + "\")");
  return value;
}

std::vector<std::uint8_t> ParseCliHex(std::string_view text, std::string_view what) {
  auto bytes = FromHex(text);
  if (!bytes) throw CliError(std::string(what) + " must be hexadecimal bytes, two digits each");
  return *bytes;
}

// Each byte becomes two upper-case digits, and cell holds them plus the NUL. {0x11, 0x0A} gives
// "11 0A", and zero length gives an empty string.
std::string FormatSpacedHex(const std::uint8_t* bytes, std::size_t length) {
  std::string out;
  char cell[4];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    if (i) out += ' ';
    out += cell;
  }
  return out;
}

std::uint16_t ParseCliDeviceType(std::string_view text) {
  // Only the 0x form is read as a code, and that code must also exist in the catalogue. Decimal
  // text such as "12" is looked up as a catalogue name.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const auto code = std::uint16_t(ParseCliInteger(text, "type code", 0, 0xFFFF));
    if (!FindDeviceType(code)) throw CliError("Please select device type!\nno device type has the code " + std::string(text));
    return code;
  }
  const auto found = FindDeviceTypeByName(text);
  if (!found)
    throw CliError("Please select device type!\nno device type is named \"" + std::string(text) +
                   "\" (solmaran-cli catalogue lists them)");
  return found->typeCode;
}

// A missing file is tolerated only when mustExist is false. It then leaves existed false, so the
// caller can tell a new inventory from a loaded one.
void LoadCliInventory(LoadedInventory& out, const std::string& path, bool mustExist) {
  const auto result = LoadInventory(out.inventory, path, nullptr);
  if (!result.opened) {
    if (result.failure == FileReadFailure::kMissing && !mustExist) return;
    throw CliError(result.error);
  }
  out.existed = true;
  out.recordsSkipped = result.recordsSkipped;
}

void SaveCliInventory(const Inventory& inventory, const std::string& path) {
  std::string error;
  if (!SaveInventory(inventory, path, &error)) throw CliError(error);
}

std::string DescribeDevice(const DeviceNode& d) {
  const auto type = FindDeviceType(d.typeCode);
  return d.deviceName + " (" + FormatIpv4(d.ipAddress) + ":" + std::to_string(d.port.load()) + ", " +
         (type ? std::string(type->name) : "unknown type") + ", node " + d.nodeName + ")";
}

DevicePtr ResolveCliDevice(const Inventory& inventory, std::string_view text) {
  std::vector<DevicePtr> matches;
  const auto colon = text.rfind(':');
  std::optional<std::uint32_t> address;
  if (colon != std::string_view::npos) address = ParseIpv4(text.substr(0, colon));
  if (address) {
    const auto port = ParseCliInteger(text.substr(colon + 1), "device port", 0, 65535);
    for (const auto& d : inventory.devices())
      if (d->ipAddress == *address && d->port == port) matches.push_back(d);
  } else {
    matches = inventory.FindDevicesByName(text);
  }
  if (matches.empty()) throw CliError("no device matches \"" + std::string(text) + "\"");
  if (matches.size() > 1) {
    std::string list;
    for (const auto& d : matches) list += "\n  " + DescribeDevice(*d);
    throw CliError("\"" + std::string(text) + "\" names " + std::to_string(matches.size()) +
                   " devices; name one by ADDRESS:PORT:" + list);
  }
  return matches.front();
}

void AddDeviceOptions(CLI::App* command, std::string& inventory, std::string& device) {
  command->add_option("--inventory", inventory, "Inventory file")->required();
  command->add_option("--device", device, "Device name or ADDRESS:PORT")->required();
}
