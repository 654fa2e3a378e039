#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/DeviceSimulator.h"
#include "model/Inventory.h"

// The device an inventory entry describes, with the given answers otherwise.
SimDeviceConfig SimDeviceConfigFor(const DeviceNode& device, const SimDeviceConfig& answers = {});

struct SimServeResult {
  // Entries outside loopback: when there is any, nothing was served.
  std::vector<std::string> refused;
  // Entries passed over (port 0, an address and port already served).
  std::vector<std::string> skipped;
  std::vector<std::pair<DevicePtr, SimDevicePtr>> served;
};

// Adds a simulated device for every entry of the inventory, all of them or,
// when any address lies outside 127.0.0.1..127.255.255.254, none.
SimServeResult ServeInventory(DeviceSimulator& simulator, const Inventory& inventory,
                              const SimDeviceConfig& answers = {});

struct SimInventoryPlan {
  int count = 0;
  std::uint16_t typeCode = 0;
  std::uint32_t firstAddress = 0x7F000101;  // 127.0.1.1
  std::uint16_t port = 2009;
  std::string nodeName = "Simulated";
};

// Fills `inventory` with `count` devices named "dev-1".."dev-N" on
// consecutive loopback addresses under one node. False with `error` when the
// plan leaves loopback or names an unknown type.
bool GenerateSimInventory(Inventory& inventory, const SimInventoryPlan& plan, std::string* error);
