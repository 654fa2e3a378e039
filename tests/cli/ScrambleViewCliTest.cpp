/*
 * Runs `page get` and the `ac` commands against one simulated scrambler that SetUp saves into an
 * inventory file. The first test reads the ScramblerControlWords layout in table and JSON form and
 * checks that the simulator's known control word stays out of both output streams unless
 * --reveal-secrets is given. The second pulls CAS 1's entries into a file and then lists that
 * file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"
#include "sim/DeviceSimulator.h"

namespace {

// An ASI scrambler on the simulator, in an inventory file.
class ScrambleViewCli : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDeviceConfig c;
    c.name = "scr";
    c.typeCode = 0x3101;
    c.address = 0x7F000E51;
    std::string error;
    ASSERT_TRUE(sim.AddDevice(c, &error)) << error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    for (const auto& d : sim.devices())
      inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }

  DeviceSimulator sim;
  TempDir dir;
  const std::string file = dir.File("devinfo.db");
};

// The fixed control words (program 1's is 1122...88 on the simulator) are
// keys: `page get` shows them only when asked to.
TEST_F(ScrambleViewCli, ControlWordsStayHiddenUnlessRevealed) {

  const std::string word = "1122334455667788";
  const std::vector<std::string> get = {"page", "get", "--inventory", file, "--device", "scr", "--layout",
                                        "ScramblerControlWords"};
  // Both the table and the JSON forms are checked, on stdout and on stderr, so hiding does not
  // depend on the output format.
  for (const bool json : {false, true}) {
    auto args = get;
    if (json) args.push_back("--json");
    const auto hidden = RunProgram(SOLMARAN_CLI, args);
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
    EXPECT_EQ(hidden.out.find(word), std::string::npos) << hidden.out;
    EXPECT_EQ(hidden.err.find(word), std::string::npos) << hidden.err;
  }
  auto args = get;
  args.insert(args.end(), {"--json", "--reveal-secrets"});
  const auto shown = RunProgram(SOLMARAN_CLI, args);
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find(word), std::string::npos) << shown.out;
  // Only the JSON form is run with --reveal-secrets; besides the word appearing, fixedFlags must
  // begin with "01".
  EXPECT_EQ(nlohmann::json::parse(shown.out)["fields"]["fixedFlags"].get<std::string>().substr(0, 2), "01");
}

// `ac pull` reads the two blocks of one CAS with 0x22.
TEST_F(ScrambleViewCli, AcPullReadsTheCasBlocks) {
  const std::string out = dir.File("cas1.ac");
  const auto r = RunProgram(SOLMARAN_CLI, {"ac", "pull", "--inventory", file, "--device", "scr", "--cas", "1", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 entries of CAS 1"), std::string::npos) << r.out;
  // ac list is given no inventory or device, so what it shows comes from the pulled file alone.
  const auto list = RunProgram(SOLMARAN_CLI, {"ac", "list", out});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("Gold"), std::string::npos) << list.out;
}

}  // namespace
