/*
 * Runs the devsim program as a child process and checks its two modes. --generate writes an
 * inventory of consecutive loopback devices. --inventory serves the devices of an inventory over
 * UDP until it is terminated. Inventories are written by WriteInventory on a port that FreePort
 * found unused. A ManagerSocket then polls the running program, retrying while it starts up, and
 * checks the effects of --id-code, --silent, SIGUSR1, --duplicate and --hostile. Refused plans
 * must exit nonzero, name the fault and write nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "BackgroundProgram.h"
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
  // The probe socket closes on return, so the port is free only until something else takes it.
  ManagerSocket probe;
  return probe.port();
}

// Every device gets type 0x4101 on the given port under a single node named Lab; an ASSERT failure
// here ends only this helper, not the calling test.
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
    // Generated names are numbered from 1.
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
      {{"--inventory", out, "--duplicate", "1.5"}, "--duplicate must lie between 0 and 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliResult r = RunProgram(kDevsim, c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Every case names the same out path, and none of them may create the file.
  EXPECT_FALSE(std::filesystem::exists(out)) << "a refused plan writes nothing";

  const std::string mixed = dir.File("mixed.db");
  WriteInventory(mixed, {{"local", 0x7F000101}, {"remote", 0xC0A80105}}, 2009);
  const CliResult r = RunProgram(kDevsim, {"--inventory", mixed});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("loopback addresses only"), std::string::npos) << r.err;
  // The error lists the device outside loopback by name with its address and port.
  EXPECT_NE(r.err.find("remote (192.168.1.5:2009)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("local ("), std::string::npos) << "only the offending device is named";
}

TEST(DevsimProgramTest, ServesAnInventoryUntilTerminated) {
  TempDir dir;
  const std::string path = dir.File("lab.db");
  const std::uint16_t port = FreePort();
  WriteInventory(path, {{"first", 0x7F000D01}, {"second", 0x7F000D02}}, port);

  // --id-code 0a0b gives the bytes 0x0A 0x0B that poll replies carry; --silent names the device
  // that must never answer.
  BackgroundProgram devsim(kDevsim, {"--inventory", path, "--id-code", "0a0b", "--silent", "second"});
  ASSERT_TRUE(devsim.started());

  ManagerSocket manager;
  std::optional<ManagerSocket::Received> reply;
  // Up to 50 polls, 100 ms apart (about 5 s), because the program needs time to start and bind
  // before it can answer.
  for (int i = 0; i < 50 && !reply; ++i) {
    manager.Send(0x7F000D01, port, 0x4101, LinkFrame::kPoll);
    reply = manager.Receive(100ms);
  }
  ASSERT_TRUE(reply) << "the served device never answered";
  EXPECT_EQ(reply->fromAddress, 0x7F000D01u);
  EXPECT_EQ(reply->payload(), (std::vector<std::uint8_t>{0x0A, 0x0B}));
  manager.Send(0x7F000D02, port, 0x4101, LinkFrame::kPoll);
  EXPECT_FALSE(manager.Receive(150ms)) << "--silent keeps that device quiet";

  devsim.Signal(SIGUSR1);  // restart notices from the devices a manager has spoken to
  const auto notice = manager.Receive();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->fromAddress, 0x7F000D01u);
  EXPECT_EQ(notice->view().command(), LinkFrame::kDeviceRestart);
  // The silent device sends no restart notice either.
  EXPECT_FALSE(manager.Receive(150ms)) << "the silent device sends nothing";

  // SIGTERM must end the program with a normal exit and code 0.
  const int status = devsim.Wait(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DevsimProgramTest, DuplicateAndHostileOptionsShapeTheReplies) {
  TempDir dir;
  const std::string path = dir.File("lab.db");
  const std::uint16_t port = FreePort();
  WriteInventory(path, {{"twice", 0x7F000D11}, {"hostile", 0x7F000D12}}, port);
  ManagerSocket manager;
  // Repeats the version request until a reply arrives, and gives up after 50 tries.
  const auto firstReply = [&](std::uint32_t address) {
    std::optional<ManagerSocket::Received> reply;
    for (int i = 0; i < 50 && !reply; ++i) {
      manager.Send(address, port, 0x4101, LinkFrame::kVersion);
      reply = manager.Receive(100ms);
    }
    return reply;
  };
  {
    BackgroundProgram devsim(kDevsim, {"--inventory", path, "--duplicate", "1"});
    ASSERT_TRUE(devsim.started());
    ASSERT_TRUE(firstReply(0x7F000D11)) << "the served device never answered";
    // Drains the replies left from the retries, so the count that follows starts from nothing.
    while (manager.Receive(150ms)) {
    }
    // With --duplicate 1, every reply must arrive as exactly two identical copies and no third.
    manager.Send(0x7F000D11, port, 0x4101, LinkFrame::kVersion);
    const auto one = manager.Receive();
    const auto two = manager.Receive();
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->bytes, two->bytes);
    EXPECT_FALSE(manager.Receive(150ms));
  }
  // The first BackgroundProgram went out of scope at the end of the block before this one serves
  // the same port.
  BackgroundProgram devsim(kDevsim, {"--inventory", path, "--hostile", "11"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(firstReply(0x7F000D12)) << "the served device never answered";
  while (manager.Receive(150ms)) {
  }
  // 100 import segments with segment numbers 1 to 100, each with a 4-byte payload.
  for (int s = 1; s <= 100; ++s)
    manager.Send(0x7F000D12, port, 0x4101, LinkFrame::kTransferImport, std::vector<std::uint8_t>(4),
                 std::uint8_t(s), 100);
  std::set<int> acknowledged;
  int others = 0;
  while (const auto r = manager.Receive(150ms)) {
    const auto view = r->view();
    // A genuine acknowledgement is a valid frame of the right type and command, consisting of only
    // header and CRC with declared length 0, and with a segment number not seen before; anything
    // else, repeats included, counts as other.
    if (view.valid() && view.typeCode() == 0x4101 && view.command() == LinkFrame::kTransferImport &&
        r->bytes.size() == LinkFrame::kOverhead && view.declaredLength() == 0 &&
        acknowledged.insert(view.segmentNumber()).second)
      continue;
    ++others;
  }
  EXPECT_EQ(acknowledged.size(), 100u) << "every genuine reply still arrives";
  EXPECT_GT(others, 0) << "and lies around them";
}

}  // namespace
