#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "CliRunner.h"
#include "SimManagerSocket.h"
#include "TestSupport.h"
#include "model/InventoryFile.h"
#include "model/Ipv4Address.h"

using namespace std::chrono_literals;

extern char** environ;

namespace {

const std::string kDevsim = SOLMARAN_DEVSIM;

// A port nobody holds right now.
std::uint16_t FreePort() {
  ManagerSocket probe;
  return probe.port();
}

void WriteInventory(const std::string& path, const std::vector<std::pair<std::string, std::uint32_t>>& devices,
                    std::uint16_t port) {
  Inventory inventory;
  const auto node = inventory.AddNode("Lab").first;
  for (const auto& [name, address] : devices) inventory.AddDevice(node, {name, 0x4101, address, port}, nullptr);
  std::string error;
  ASSERT_TRUE(SaveInventory(inventory, path, &error)) << error;
}

TEST(DevsimProgramTest, GenerateWritesConsecutiveLoopbackDevices) {
  TempDir dir;
  const std::string out = dir.File("sim.db");
  const CliResult r = RunProgram(kDevsim, {"--generate", "3", "--type", "0x4101", "--first-ip", "127.0.1.254", "--port",
                                           "2100", "--out", out, "--node", "Rack"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Inventory inventory;
  ASSERT_TRUE(LoadInventory(inventory, out, nullptr).opened);
  ASSERT_EQ(inventory.devices().size(), 3u);
  const char* addresses[] = {"127.0.1.254", "127.0.1.255", "127.0.2.0"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& d = *inventory.devices()[i];
    EXPECT_EQ(d.deviceName, "dev-" + std::to_string(i + 1));
    EXPECT_EQ(d.nodeName, "Rack");
    EXPECT_EQ(d.typeCode, 0x4101);
    EXPECT_EQ(FormatIpv4(d.ipAddress), addresses[i]);
    EXPECT_EQ(d.port, 2100);
  }
}

TEST(DevsimProgramTest, RefusesPlansAndInventoriesOutsideLoopback) {
  TempDir dir;
  const std::string out = dir.File("sim.db");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--generate", "2", "--type", "0x4101", "--first-ip", "10.0.0.1", "--out", out}, "not a loopback address"},
      {{"--generate", "3", "--type", "0x4101", "--first-ip", "127.255.255.253", "--out", out}, "past 127.255.255.254"},
      {{"--generate", "2", "--type", "No Such Type", "--out", out}, "no device type is named"},
      {{"--generate", "2", "--type", "0x4101"}, "--out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliResult r = RunProgram(kDevsim, c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "a refused plan writes nothing";

  const std::string mixed = dir.File("mixed.db");
  WriteInventory(mixed, {{"local", 0x7F000101}, {"remote", 0xC0A80105}}, 2009);
  const CliResult r = RunProgram(kDevsim, {"--inventory", mixed});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("loopback addresses only"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("remote (192.168.1.5:2009)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("local ("), std::string::npos) << "only the offending device is named";
}

TEST(DevsimProgramTest, ServesAnInventoryUntilTerminated) {
  TempDir dir;
  const std::string path = dir.File("lab.db");
  const std::uint16_t port = FreePort();
  WriteInventory(path, {{"first", 0x7F000D01}, {"second", 0x7F000D02}}, port);

  const std::vector<std::string> args = {kDevsim, "--inventory", path, "--id-code", "0a0b", "--silent", "second"};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kDevsim.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  ManagerSocket manager;
  std::optional<ManagerSocket::Received> reply;
  for (int i = 0; i < 50 && !reply; ++i) {
    manager.Send(0x7F000D01, port, 0x4101, LinkFrame::kPoll);
    reply = manager.Receive(100ms);
  }
  ASSERT_TRUE(reply) << "the served device never answered";
  EXPECT_EQ(reply->fromAddress, 0x7F000D01u);
  EXPECT_EQ(reply->payload(), (std::vector<std::uint8_t>{0x0A, 0x0B}));
  manager.Send(0x7F000D02, port, 0x4101, LinkFrame::kPoll);
  EXPECT_FALSE(manager.Receive(150ms)) << "--silent keeps that device quiet";

  kill(pid, SIGUSR1);  // restart notices from the devices a manager has spoken to
  const auto notice = manager.Receive();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->fromAddress, 0x7F000D01u);
  EXPECT_EQ(notice->view().command(), LinkFrame::kDeviceRestart);
  EXPECT_FALSE(manager.Receive(150ms)) << "the silent device sends nothing";

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
