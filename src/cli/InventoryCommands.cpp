/*
 * Registers the inventory subcommands list, add, edit and remove, each bound to its own shared
 * options struct that CLI11 fills before the callback runs. Each handler loads the inventory file
 * with LoadCliInventory and works on the in-memory Inventory. The three changing verbs write the
 * file back with SaveCliInventory as their last step before printing, so a check that throws
 * earlier leaves the file as it was. Add and edit both pass their field texts through
 * CheckDeviceFields, which returns a DeviceFields value or throws CliError. List prints either a
 * table or a single JSON document.
 */
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "model/DeviceCatalogue.h"
#include "model/DeviceRecord.h"
#include "model/Ipv4Address.h"
#include "model/RecordName.h"

namespace {

// Each verb gets its own instance, so fields that a verb does not register keep their defaults:
// empty strings, and json false.
struct InventoryOptions {
  std::string file;
  bool json = false;
  std::string node, name, type, ip, port, device;
};

void PrintWarnings(const std::string& text) { std::cerr << "warning: " << text << '\n'; }

// Prints every node with its devices, in the order the inventory gives them; a node with no
// devices still gets one row with empty device columns, so it stays visible in the table.
void ListInventory(const InventoryOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  const auto& inv = loaded.inventory;
  // Gives empty text for a code the catalogue does not know, so the row still prints with the
  // numeric code beside it.
  auto typeName = [](std::uint16_t code) {
    const auto t = FindDeviceType(code);
    return t ? std::string(t->name) : std::string();
  };
  // Eight bytes hold "0x", four hex digits and the terminator; %04X pads, so code 42 prints as
  // 0x002A.
  char code[8];
  if (o.json) {
    auto nodes = nlohmann::json::array();
    for (const auto& node : inv.nodes()) {
      auto devices = nlohmann::json::array();
      for (const auto& d : node->devices) {
        std::snprintf(code, sizeof code, "0x%04X", d->typeCode.load());
        devices.push_back({{"name", d->deviceName}, {"type", typeName(d->typeCode)}, {"code", code},
                           {"ip", FormatIpv4(d->ipAddress)}, {"port", d->port.load()}});
      }
      nodes.push_back({{"node", node->name}, {"devices", devices}});
    }
    // The JSON carries recordsSkipped, so scripts see the same count that table mode reports on
    // stderr.
    PrintJson(std::cout, {{"file", o.file}, {"nodes", nodes}, {"recordsSkipped", loaded.recordsSkipped}});
    return;
  }
  CliTable table{{"Node", "Device", "Type", "Code", "IP Address", "Port"}, {}};
  for (const auto& node : inv.nodes()) {
    if (node->devices.empty()) table.rows.push_back({node->name, "", "", "", "", ""});
    for (const auto& d : node->devices) {
      std::snprintf(code, sizeof code, "0x%04X", d->typeCode.load());
      table.rows.push_back({node->name, d->deviceName, typeName(d->typeCode), code, FormatIpv4(d->ipAddress),
                            std::to_string(d->port.load())});
    }
  }
  table.Print(std::cout);
  // The note goes to stderr, so stdout carries only the table.
  if (loaded.recordsSkipped)
    std::cerr << "note: " << loaded.recordsSkipped
              << " record(s) not listed (unknown type code or no node name); they are kept in the file\n";
}

// The add/edit dialog's checks, in its order and with its texts; then the
// tool's own: a name that fits its field and a real dotted address.
DeviceFields CheckDeviceFields(const std::string& name, const std::string& type, const std::string& ip,
                               const std::string& port) {
  // Name and type are checked before the port, so when several fields are bad the first message
  // follows this order.
  if (name.empty()) throw CliError("Device Name should not be empty!");
  if (type.empty()) throw CliError("Please select device type!");
  DeviceFields f;
  f.deviceName = name;
  f.typeCode = ParseCliDeviceType(type);
  // A port text that ParseCliInteger refuses leaves portValue at -1. An unparsable port and an
  // out-of-range one therefore both end in the same range message. The wide parse limit lets a
  // number such as 70000 pass the parse and then fail the 65535 test below. Only 1..65535 gets
  // through.
  std::int64_t portValue = -1;
  try {
    portValue = ParseCliInteger(port, "port", 0, 0x7FFFFFFF);
  } catch (const CliError&) {
  }
  if (portValue <= 0 || portValue > 65535) throw CliError("Port range should be between 0-65535!");
  f.port = std::uint16_t(portValue);
  // The size is measured with RecordNameSize rather than by character count, because the limit is
  // the record field's byte length.
  if (RecordNameSize(name) > DeviceRecord::kMaxNameLength)
    throw CliError("Device Name is longer than 47 bytes, the most its field holds");
  // ParseIpv4 yields an empty optional for text that is not a dotted address; the message quotes
  // the text as given.
  const auto address = ParseIpv4(ip);
  if (!address) throw CliError("\"" + ip + "\" is not a dotted IPv4 address (such as 192.168.1.20)");
  f.ipAddress = *address;
  return f;
}

// The field and node checks run before the file is loaded, so a bad option fails without reading
// or writing the file. AddNode yields the node together with a flag telling whether it was
// created, and the final message uses that flag.
void AddToInventory(const InventoryOptions& o) {
  const DeviceFields fields = CheckDeviceFields(o.name, o.type, o.ip, o.port);
  if (o.node.empty()) throw CliError("Frequency Node should not be empty!");
  if (RecordNameSize(o.node) > DeviceRecord::kMaxNameLength)
    throw CliError("Node Name is longer than 47 bytes, the most its field holds");
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, false);
  auto [node, created] = loaded.inventory.AddNode(o.node);
  auto device = loaded.inventory.AddDevice(node, fields, PrintWarnings);
  // A null device from AddDevice is reported with the type message, and nothing is saved.
  if (!device) throw CliError("Please select device type!");
  SaveCliInventory(loaded.inventory, o.file);
  std::cout << (created ? "added node " + o.node + " and " : "added ") << DescribeDevice(*device) << '\n';
}

// Every option left empty takes the device's current value, turned back into text, so
// CheckDeviceFields always sees a full set. For example, giving only --port 3000 keeps the name,
// the catalogue type name and the formatted address. A current type code that the catalogue does
// not know, with no --type given, yields empty type text and the "Please select device type!"
// refusal.
void EditInventory(const InventoryOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  auto device = ResolveCliDevice(loaded.inventory, o.device);
  const auto type = FindDeviceType(device->typeCode);
  const std::string name = o.name.empty() ? device->deviceName : o.name;
  const std::string typeText = !o.type.empty() ? o.type : type ? std::string(type->name) : std::string();
  const std::string ip = o.ip.empty() ? FormatIpv4(device->ipAddress) : o.ip;
  const std::string port = o.port.empty() ? std::to_string(device->port.load()) : o.port;
  const DeviceFields fields = CheckDeviceFields(name, typeText, ip, port);
  loaded.inventory.EditDevice(device, fields, PrintWarnings);
  SaveCliInventory(loaded.inventory, o.file);
  std::cout << "edited " << DescribeDevice(*device) << '\n';
}

// The description is taken before RemoveDevice, so the message names the device as it was before
// removal.
void RemoveFromInventory(const InventoryOptions& o) {
  LoadedInventory loaded;
  LoadCliInventory(loaded, o.file, true);
  auto device = ResolveCliDevice(loaded.inventory, o.device);
  const std::string description = DescribeDevice(*device);
  loaded.inventory.RemoveDevice(device);
  SaveCliInventory(loaded.inventory, o.file);
  std::cout << "removed " << description << '\n';
}

}  // namespace

// The inventory command demands exactly one verb. Each verb's options sit in a shared_ptr that its
// callback captures, so they outlive this function while CLI11 writes into them.
void RegisterInventoryCommands(CLI::App& app) {
  auto* inv = app.add_subcommand("inventory", "Read and change an inventory file (devinfo.db)");
  inv->require_subcommand(1);

  auto lo = std::make_shared<InventoryOptions>();
  auto* list = inv->add_subcommand("list", "Frequency nodes and their devices");
  list->add_option("FILE", lo->file, "Inventory file")->required();
  list->add_flag("--json", lo->json, "Print JSON");
  list->callback([lo] { ListInventory(*lo); });

  auto ao = std::make_shared<InventoryOptions>();
  // The default port is set before add_option binds the string, so an omitted --port keeps "2009".
  // Edit has no such default, because there an empty port means keep the current one.
  ao->port = "2009";
  auto* add = inv->add_subcommand("add", "Add a device under a frequency node (created when new)");
  add->add_option("FILE", ao->file, "Inventory file (created when missing)")->required();
  add->add_option("--node", ao->node, "Frequency node name");
  add->add_option("--name", ao->name, "Device name");
  add->add_option("--type", ao->type, "Device type name or 0xCODE");
  add->add_option("--ip", ao->ip, "Dotted IPv4 address");
  add->add_option("--port", ao->port, "UDP port (default 2009)");
  add->callback([ao] { AddToInventory(*ao); });

  auto eo = std::make_shared<InventoryOptions>();
  auto* edit = inv->add_subcommand("edit", "Change a device's name, type, address or port");
  edit->add_option("FILE", eo->file, "Inventory file")->required();
  edit->add_option("--device", eo->device, "Device name or ADDRESS:PORT")->required();
  edit->add_option("--name", eo->name, "New device name");
  edit->add_option("--type", eo->type, "New device type name or 0xCODE");
  edit->add_option("--ip", eo->ip, "New dotted IPv4 address");
  edit->add_option("--port", eo->port, "New UDP port");
  edit->callback([eo] { EditInventory(*eo); });

  auto ro = std::make_shared<InventoryOptions>();
  auto* remove = inv->add_subcommand("remove", "Remove a device");
  remove->add_option("FILE", ro->file, "Inventory file")->required();
  remove->add_option("--device", ro->device, "Device name or ADDRESS:PORT")->required();
  remove->callback([ro] { RemoveFromInventory(*ro); });
}
