/*
 * Runs the CLI's `pid filter` and `pid passthrough` commands against two simulated devices that
 * SetUp saves into an inventory file. The Pid helper puts the inventory option after the
 * subcommand and "pid" in front. Changes are made by one call and read back by a later one, so the
 * tests rely on the simulator keeping state between CLI runs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"
#include "sim/DeviceSimulator.h"

namespace {

// pid filter|passthrough against simulated devices: a keyed filter of the
// two-output multiplexer and the chunked table of a multi-channel device.
class PidCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The braced tuples hold plain ints, so the type code and address are narrowed with casts.
    for (const auto& [name, type, address] : {std::tuple{"mux2", 0x2102, 0x7F000E41}, {"ipmux", 0x4154, 0x7F000E42}}) {
      SimDeviceConfig c;
      c.name = name;
      c.typeCode = std::uint16_t(type);
      c.address = std::uint32_t(address);
      std::string error;
      ASSERT_TRUE(sim.AddDevice(c, &error)) << error;
    }
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    for (const auto& d : sim.devices())
      inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }
  CliResult Pid(std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--inventory", file});
    args.insert(args.begin(), "pid");
    return RunProgram(SOLMARAN_CLI, args);
  }

  DeviceSimulator sim;
  TempDir dir;
  std::string file = dir.File("devinfo.db");
};

TEST_F(PidCli, KeyedFilterChangesOnlyItsOutput) {
  auto r = Pid({"filter", "--device", "mux2"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("--key"), std::string::npos) << r.err;

  // Values are hex: 1fff adds 8191 and 12 removes 18, giving [0, 8178, 8191]. Key 1 still lists 18
  // afterwards, so only output 2's list changed.
  r = Pid({"filter", "--device", "mux2", "--key", "2", "--add", "0", "--add", "1fff", "--remove", "12", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["filtered"], nlohmann::json::parse("[0, 8178, 8191]"));
  r = Pid({"filter", "--device", "mux2", "--key", "1", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["filtered"], nlohmann::json::parse("[18, 8177]"));
  // 2000 hex is 8192, one past the largest 13-bit PID, so it is refused.
  r = Pid({"filter", "--device", "mux2", "--key", "2", "--add", "2000"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("PID value must be less than 8192 !"), std::string::npos) << r.err;
}

TEST_F(PidCli, ChunkedPassthroughRoundTrip) {
  // The added entry reads back as input 3, oldPid 0x1FFF, newPid 0x20 and outputs 5, at the last
  // index, 179; the first entry left has oldPid 0x101.
  auto r = Pid({"passthrough", "--device", "ipmux", "--remove", "100", "--add", "3:1FFF:20:5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Pid({"passthrough", "--device", "ipmux", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto entries = nlohmann::json::parse(r.out)["entries"];
  ASSERT_EQ(entries.size(), 180u);  // more than one 1024-byte chunk both ways
  EXPECT_EQ(entries[0]["oldPid"], 0x101);
  EXPECT_EQ(entries[179], nlohmann::json::parse(R"({"input": 3, "outputs": 5, "oldPid": 8191, "newPid": 32})"));
}

}  // namespace
