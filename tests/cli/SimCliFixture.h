/*
 * Runs the command-line program against simulated devices. StartDevices registers and starts them,
 * then saves an inventory file listing every simulated device, and Run passes that file to each
 * invocation, so StartDevices must come first.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"
#include "sim/DeviceSimulator.h"

// Simulated devices and an inventory file naming them, for tests that run
// the command line against them.
class SimCliFixture : public ::testing::Test {
 protected:
  struct SimDevice {
    const char* name;
    std::uint16_t typeCode;
    std::uint32_t address;
  };

  void StartDevices(const std::vector<SimDevice>& devices) {
    std::string error;
    for (const auto& d : devices) {
      SimDeviceConfig c;
      c.name = d.name;
      c.typeCode = d.typeCode;
      c.address = d.address;
      ASSERT_TRUE(sim.AddDevice(c, &error)) << error;
    }
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    for (const auto& d : sim.devices())
      inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }

  // `group verb --inventory FILE args...`
  CliResult Run(const std::string& group, std::vector<std::string> args) {
    // args must begin with the verb: group "stb" with {"read", "--device", "stb"} becomes {"stb",
    // "read", "--inventory", file, "--device", "stb"}.
    args.insert(args.begin() + 1, {"--inventory", file});
    args.insert(args.begin(), group);
    return RunProgram(SOLMARAN_CLI, args);
  }

  DeviceSimulator sim;
  TempDir dir;
  // Declared after dir, so dir is constructed before File is called on it.
  std::string file = dir.File("devinfo.db");
};
