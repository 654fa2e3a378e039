#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/Inventory.h"

// The head-end that `solmaran --demo` shows: a few frequency nodes with
// devices of different types on loopback addresses. One device is left
// unserved so that the offline state shows.
struct DemoDevice {
  std::string nodeName;
  std::string deviceName;
  std::uint16_t typeCode = 0;
  std::uint32_t ipAddress = 0;  // 127.0.0.x
  std::uint16_t port = 0;
  bool served = true;  // false: nobody answers at this address
};

constexpr std::uint16_t kDemoDevicePort = 2009;

// The demo devices in tree order; every device gets `port`.
std::vector<DemoDevice> DemoHeadEndDevices(std::uint16_t port = kDemoDevicePort);

// Fills an empty inventory with the demo nodes and devices.
void BuildDemoInventory(Inventory& inventory, const std::vector<DemoDevice>& devices);
