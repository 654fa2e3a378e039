#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Inventory.h"
#include "sim/SimDeviceConfig.h"

// The head-end that `solmaran --demo` shows: a few frequency nodes with
// devices of different types on loopback addresses. One device is left
// unserved so that the offline state shows. Every demo device is one row of
// one table (DemoHeadEnd.cpp), each of a type no other row has: a page family
// adds a row only for a type the demo lacks.
struct DemoDevice {
  std::string nodeName;
  std::string deviceName;
  std::uint16_t typeCode = 0;   // 0 when the row names a type the catalogue lacks
  std::uint32_t ipAddress = 0;  // 127.0.0.x
  std::uint16_t port = 0;
  bool served = true;  // false: nobody answers at this address
  // What the simulated device answers: versions and identification codes
  // differ per device, so the information list tells them apart.
  std::array<std::uint8_t, 4> version{1, 0, 1, 0};
  std::vector<std::uint8_t> identificationCode;
};

constexpr std::uint16_t kDemoDevicePort = 2009;

// The demo devices in tree order; every device gets `port`.
std::vector<DemoDevice> DemoHeadEndDevices(std::uint16_t port = kDemoDevicePort);

// The simulated device that serves a demo device.
SimDeviceConfig DemoSimConfig(const DemoDevice& device);

// Fills an empty inventory with the demo nodes and devices.
void BuildDemoInventory(Inventory& inventory, const std::vector<DemoDevice>& devices);
