/*
 * Runs the command-line program against a running device simulator and checks three groups of
 * verbs: monitor asi, monitor pids, and page get and set on the multiplexer output settings
 * layouts. The fixture adds four simulated devices and starts the simulator. It then saves an
 * inventory listing them under one node, so every Run call reaches the simulator through that
 * inventory file. Each test parses the JSON output or searches the plain table text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"
#include "sim/DeviceSimulator.h"

// The monitor verbs and the output settings layouts against the standard
// simulator behaviours.
namespace {

CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

class MuxMonitorCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names and type codes of the devices the tests address with --device; mux2 is the two-output
    // multiplexer, whose polls come in A and B pairs.
    const std::pair<const char*, std::uint16_t> devices[] = {
        {"mux", 0x2103}, {"mux2", 0x2102}, {"scrambler", 0x3101}, {"ird16", 0x2143}};
    // Each device takes the next address, so no two share one.
    std::uint32_t address = 0x7F004601;
    for (const auto& [name, type] : devices) {
      SimDeviceConfig c;
      c.name = name;
      c.typeCode = type;
      c.address = address++;
      std::string error;
      ASSERT_TRUE(sim.AddDevice(c, &error)) << error;
    }
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    // The inventory copies each simulated device's name, type code, address and port, which is how
    // the program finds the simulator.
    for (const auto& d : sim.devices())
      inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }
  CliResult Run(std::vector<std::string> args) {
    // The inventory option goes right after the two-word verb (for example monitor asi), so args
    // needs at least two entries.
    args.insert(args.begin() + 2, {"--inventory", file});
    return Cli(args);
  }

  DeviceSimulator sim;
  TempDir dir;
  // Declared after dir, so dir already exists when this path is built from it.
  std::string file = dir.File("devinfo.db");
};

TEST_F(MuxMonitorCli, AsiPollsBothOutputsOfTheTwoOutputMultiplexerAndKeepsExtremes) {
  // A count of 2 on a two-output device gives four polls, A then B for each count.
  const auto r = Run({"monitor", "asi", "--device", "mux2", "--count", "2", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["polls"].size(), 4u);
  EXPECT_EQ(j["polls"][0]["output"], "A");
  EXPECT_EQ(j["polls"][1]["output"], "B");
  // Each poll carries the running minimum and maximum, which must bracket that poll's bitrate.
  for (const auto& poll : j["polls"]) {
    EXPECT_GT(poll["bitrateKbps"].get<int>(), 0);
    EXPECT_LE(poll["minKbps"].get<int>(), poll["bitrateKbps"].get<int>());
    EXPECT_GE(poll["maxKbps"].get<int>(), poll["bitrateKbps"].get<int>());
  }
  const auto table = Run({"monitor", "asi", "--device", "mux"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("Programs"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Lock bitrate"), std::string::npos) << table.out;
  // A zero poll count is refused with a failing exit code.
  const auto bad = Run({"monitor", "asi", "--device", "mux", "--count", "0"});
  EXPECT_NE(bad.exitCode, 0);
}

TEST_F(MuxMonitorCli, PidsListsThePresentPidsInOrder) {
  const auto r = Run({"monitor", "pids", "--device", "scrambler", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Only the first read is checked; the scrambler's simulated bitmap marks at least 13 PIDs, from
  // 0 up to 0x1FFF.
  const auto pids = nlohmann::json::parse(r.out)["reads"][0]["pids"];
  ASSERT_GE(pids.size(), 13u);
  EXPECT_EQ(pids.front(), 0);
  EXPECT_EQ(pids.back(), 0x1FFF);
  // Strictly ascending, so no PID is listed twice.
  for (std::size_t i = 1; i < pids.size(); ++i) EXPECT_LT(pids[i - 1].get<int>(), pids[i].get<int>());
  const auto table = Run({"monitor", "pids", "--device", "scrambler"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // The table prints PIDs as lowercase hex without a prefix.
  EXPECT_NE(table.out.find("1fff"), std::string::npos) << table.out;
}

TEST_F(MuxMonitorCli, OutputSettingsRoundTripThroughPageGetAndSet) {
  // tsId is typed as hex and bitrate in Mbit/s; the get shows them back as 0x2A and with three
  // decimals.
  auto set = Run({"page", "set", "--device", "mux", "--layout", "MuxOutputSettings", "tsId=2a", "bitrate=40.5"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  auto get = Run({"page", "get", "--device", "mux", "--layout", "MuxOutputSettings", "--json"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  auto j = nlohmann::json::parse(get.out);
  EXPECT_EQ(j["fields"]["tsId"], "0x2A");
  EXPECT_EQ(j["fields"]["bitrate"], "40.500");

  // The output=2 request selects output B of the two-output layout; the simulator's B bitrate
  // reads back as 24.000.
  get = Run({"page", "get", "--device", "mux2", "--layout", "MuxOutputSettingsAB", "--request", "output=2", "--json"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  j = nlohmann::json::parse(get.out);
  EXPECT_EQ(j["fields"]["output"], "B");
  EXPECT_EQ(j["fields"]["bitrate"], "24.000");
  set = Run({"page", "set", "--device", "mux2", "--layout", "MuxOutputSettingsAB", "--request", "output=2",
             "ipInsert=77"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  get = Run({"page", "get", "--device", "mux2", "--layout", "MuxOutputSettingsAB", "--request", "output=2", "--json"});
  EXPECT_EQ(nlohmann::json::parse(get.out)["fields"]["ipInsert"], "77");
  get = Run({"page", "get", "--device", "mux2", "--layout", "MuxOutputSettingsAB", "--request", "output=1", "--json"});
  EXPECT_EQ(nlohmann::json::parse(get.out)["fields"]["ipInsert"], "0") << "A keeps its own settings";

  // The Multi2 layout on ird16 replies with the optional tail after the output blocks, so input
  // bitrates up to index 15 appear as fields.
  get = Run({"page", "get", "--device", "ird16", "--layout", "MuxOutputSettingsMulti2", "--json"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  j = nlohmann::json::parse(get.out);
  EXPECT_EQ(j["tail"], true);
  EXPECT_TRUE(j["fields"].contains("inputBitrates[15].bitrate"));
  EXPECT_EQ(j["fields"]["outputs[1].tsId"], "0x2");
}

}  // namespace
