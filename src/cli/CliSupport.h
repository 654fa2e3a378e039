#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/Inventory.h"

// A refusal the tool reports as "error: <message>" with a non-zero exit.
class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message, int exitCode = 1)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

// Output of one command: a table for people or JSON for scripts.
struct CliTable {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  void Print(std::ostream& out) const;
};

void PrintJson(std::ostream& out, const nlohmann::json& value);

// Integer in decimal or 0x-hexadecimal, checked against [min, max]; the message
// names the option and the range.
std::int64_t ParseCliInteger(std::string_view text, std::string_view what, std::int64_t min, std::int64_t max);

// "1A 2b" / "1a2b" / "1a:2b" → bytes; refuses odd length and bad digits.
std::vector<std::uint8_t> ParseCliHex(std::string_view text, std::string_view what);
// "11 01 01 ..." upper-case, space separated.
std::string FormatSpacedHex(const std::uint8_t* bytes, std::size_t length);

// A device type by catalogue name or 0xCODE.
std::uint16_t ParseCliDeviceType(std::string_view text);

// Loads an inventory file for a command. With `mustExist` false a missing
// file yields an empty inventory; any other failure to read it is refused.
// Load-time IP warnings are not repeated. Records the tree would not show are
// kept and written back by SaveCliInventory.
struct LoadedInventory {
  Inventory inventory;
  int recordsSkipped = 0;  // not shown: unknown type code or no node name
  bool existed = false;
};
void LoadCliInventory(LoadedInventory& out, const std::string& path, bool mustExist);
void SaveCliInventory(const Inventory& inventory, const std::string& path);

// DEV: a device name, or ADDRESS:PORT. A name that more than one device
// carries is refused with the list of candidates.
DevicePtr ResolveCliDevice(const Inventory& inventory, std::string_view text);
std::string DescribeDevice(const DeviceNode& device);  // "name (1.2.3.4:2009, type)"

// The two options of every command that talks to one device of an inventory:
// --inventory FILE and --device DEV, both required.
void AddDeviceOptions(CLI::App* command, std::string& inventory, std::string& device);
