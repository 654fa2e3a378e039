/*
 * Runs the status and send commands against two simulated devices on loopback, which are reached
 * through an inventory file that the fixture saves. The fixture starts the simulator and stores
 * each device's address and port as the simulator reports them, so the program connects to the
 * simulated devices. Between commands, the tests change a device's behaviour through sim.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "sim/DeviceSimulator.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"

namespace {

CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

// Two simulated devices on loopback and an inventory file that names them:
// "answering" answers everything, "silent" nothing.
class CliLink : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDeviceConfig answering;
    answering.name = "answering";
    answering.typeCode = 0x1101;
    answering.address = 0x7F000A01;
    // Status shows these three bytes reversed, as "0cab01".
    answering.identificationCode = {0x01, 0xAB, 0x0C};
    // The first two bytes give the software version 1.05 and the last two give the hardware
    // version 2.10, as status reports them.
    answering.version = {0x01, 0x05, 0x02, 0x10};
    // The silent device copies every setting except name and address, so only its silence sets it
    // apart.
    SimDeviceConfig silent = answering;
    silent.name = "silent";
    silent.address = 0x7F000A02;
    std::string error;
    auto a = sim.AddDevice(answering, &error);
    ASSERT_TRUE(a) << error;
    auto s = sim.AddDevice(silent, &error);
    ASSERT_TRUE(s) << error;
    // Silence is set before Start, so this device answers nothing, not even its first poll.
    s->SetSilent(true);
    ASSERT_TRUE(sim.Start(&error)) << error;

    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    // The port comes from the simulator rather than a fixed number, so the inventory points at
    // wherever the device listens.
    inventory.AddDevice(node, {"answering", 0x1101, a->address(), a->port()}, nullptr);
    inventory.AddDevice(node, {"silent", 0x1101, s->address(), s->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }

  DeviceSimulator sim;
  TempDir dir;
  std::string file = dir.File("devinfo.db");
};

TEST_F(CliLink, StatusReportsLivenessVersionsAndIdentification) {
  const auto r = Cli({"status", "--inventory", file, "--cycles", "2", "--period", "0.3", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["devices"].size(), 2u);
  // Devices come back in the order they were added to the inventory, so the answering device is
  // first.
  const auto& answering = j["devices"][0];
  EXPECT_EQ(answering["online"], true);
  EXPECT_EQ(answering["softwareVersion"], "1.05");
  EXPECT_EQ(answering["hardwareVersion"], "2.10");
  EXPECT_EQ(answering["identificationCode"], "0cab01");
  const auto& silent = j["devices"][1];
  EXPECT_EQ(silent["online"], false);
  EXPECT_EQ(silent["softwareVersion"], "");
  // The silent device is reported offline at the second poll; the answering one only comes online.
  std::size_t offline = 0, online = 0;
  for (const auto& e : j["events"]) {
    const std::string text = e;
    offline += text.find("Device is offline") != std::string::npos;
    // An online event counts only when it names the answering device.
    online += text.find("answering") != std::string::npos && text.find("Device is online") != std::string::npos;
  }
  EXPECT_EQ(offline, 1u);
  EXPECT_EQ(online, 1u);

  // Without --json, the same facts come out as a table on standard output.
  const auto table = Cli({"status", "--inventory", file, "--cycles", "1", "--period", "0.3"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("Device is online"), std::string::npos);
  EXPECT_NE(table.out.find("0cab01"), std::string::npos);
}

TEST_F(CliLink, SendWritesAndReadsBackThroughTheEngine) {
  const auto write = Cli({"send", "--inventory", file, "--device", "answering", "--cmd", "0x59", "--payload",
                          "0102fe", "--timeout", "3"});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const auto read = Cli({"send", "--inventory", file, "--device", "answering", "--cmd", "0x58", "--json"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const auto j = nlohmann::json::parse(read.out);
  EXPECT_EQ(j["command"], 0x58);
  EXPECT_EQ(j["typeCode"], 0x1101);
  EXPECT_EQ(j["payloadLength"], 3);
  // The three bytes written with 0x59 come back from the read with 0x58.
  EXPECT_EQ(j["payload"], "0102fe");
}

TEST_F(CliLink, SendRefusesAndTimesOutClearly) {
  const auto silent = Cli({"send", "--inventory", file, "--device", "silent", "--cmd", "0x58", "--timeout", "0.5"});
  // Exit code 2 marks a timeout. Here it is the poll that the silent device never answers, and the
  // same code appears below when a reply goes missing.
  EXPECT_EQ(silent.exitCode, 2);
  EXPECT_NE(silent.err.find("did not answer its poll within 0.5 s"), std::string::npos) << silent.err;

  // Command 2 is refused with a message saying it belongs to the link engine itself.
  const auto engineCode = Cli({"send", "--inventory", file, "--device", "answering", "--cmd", "2"});
  EXPECT_NE(engineCode.exitCode, 0);
  EXPECT_NE(engineCode.err.find("link engine itself"), std::string::npos) << engineCode.err;
  // A device name that is not in the inventory fails, and so does a timeout that is not a number.
  EXPECT_NE(Cli({"send", "--inventory", file, "--device", "nobody", "--cmd", "0x58"}).exitCode, 0);
  EXPECT_NE(Cli({"send", "--inventory", file, "--device", "answering", "--cmd", "0x58", "--timeout", "x"}).exitCode,
            0);

  // Answers its poll, then nothing more.
  sim.devices()[0]->SilentAfter(1);
  // devices()[0] is "answering", the first device added. After its one answer, to the poll, it
  // falls silent, so the command itself gets no reply.
  const auto unanswered =
      Cli({"send", "--inventory", file, "--device", "answering", "--cmd", "0x58", "--timeout", "0.5"});
  EXPECT_EQ(unanswered.exitCode, 2);
  // 0x58 is 88 in decimal, which is the form the error uses.
  EXPECT_NE(unanswered.err.find("no reply to command 88 from answering"), std::string::npos) << unanswered.err;
}

}  // namespace
