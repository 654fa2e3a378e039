/*
 * Turns inventory entries into simulated devices, and fills an inventory with simulated devices.
 * ServeInventory checks every entry's address against the loopback range and serves nothing if any
 * entry fails. Otherwise it asks the simulator for one device per entry, laying the entry's
 * identity over shared answers. GenerateSimInventory checks the whole plan before it touches the
 * inventory, then adds one node and numbered devices on consecutive addresses.
 */
#include "sim/SimInventory.h"

#include "model/DeviceCatalogue.h"
#include "model/Ipv4Address.h"

namespace {
std::string Describe(const DeviceNode& d) {
  return d.deviceName + " (" + FormatIpv4(d.ipAddress) + ":" + std::to_string(d.port.load()) + ")";
}
}  // namespace

// Starts from a copy of the answers and overwrites only the four identity fields, so every other
// setting comes from `answers`.
SimDeviceConfig SimDeviceConfigFor(const DeviceNode& device, const SimDeviceConfig& answers) {
  SimDeviceConfig c = answers;
  c.name = device.deviceName;
  c.typeCode = device.typeCode;
  c.address = device.ipAddress;
  c.port = device.port;
  return c;
}

SimServeResult ServeInventory(DeviceSimulator& simulator, const Inventory& inventory, const SimDeviceConfig& answers) {
  SimServeResult result;
  for (const auto& d : inventory.devices())
    if (!IsSimulatorAddress(d->ipAddress)) result.refused.push_back(Describe(*d));
  if (!result.refused.empty()) return result;
  // This second pass runs only when no entry was refused; entries with port 0 go to `skipped` and
  // are never handed to the simulator.
  for (const auto& d : inventory.devices()) {
    if (d->port == 0) {
      result.skipped.push_back(Describe(*d) + ": port 0 is never polled");
      continue;
    }
    std::string error;
    if (SimDevicePtr sim = simulator.AddDevice(SimDeviceConfigFor(*d, answers), &error))
      result.served.emplace_back(d, std::move(sim));
    else
      result.skipped.push_back(Describe(*d) + ": " + error);
  }
  return result;
}

bool GenerateSimInventory(Inventory& inventory, const SimInventoryPlan& plan, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (plan.count < 1) return fail("the device count must be at least 1");
  if (!FindDeviceType(plan.typeCode)) return fail("no device type has the code " + std::to_string(plan.typeCode));
  if (plan.port == 0) return fail("port 0 is never polled; choose 1 to 65535");
  if (!IsSimulatorAddress(plan.firstAddress))
    return fail("first address " + FormatIpv4(plan.firstAddress) +
                " is not a loopback address (127.0.0.1 to 127.255.255.254)");
  const std::uint64_t last = std::uint64_t(plan.firstAddress) + std::uint64_t(plan.count) - 1;
  if (last > kLastSimulatorAddress)
    return fail(std::to_string(plan.count) + " devices from " + FormatIpv4(plan.firstAddress) +
                " would run past 127.255.255.254");
  if (plan.nodeName.empty() || plan.nodeName.size() > 47) return fail("the node name must have 1 to 47 characters");
  const auto [node, created] = inventory.AddNode(plan.nodeName);
  for (int i = 0; i < plan.count; ++i) {
    DeviceFields fields;
    // Names are 1-based: i = 0 gives "dev-1".
    fields.deviceName = "dev-" + std::to_string(i + 1);
    fields.typeCode = plan.typeCode;
    fields.ipAddress = plan.firstAddress + std::uint32_t(i);
    fields.port = plan.port;
    inventory.AddDevice(node, fields, nullptr);
  }
  return true;
}
