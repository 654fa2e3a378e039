// The command-line tool against devices that misbehave: replies sent twice,
// stale and stray replies, length fields that lie, short datagrams and wrong
// type codes. The tool must not crash, must not hang, and must never report
// success for what did not happen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "sim/DeviceSimulator.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"

namespace {

using Clock = std::chrono::steady_clock;
// Far below the transfer's own 240 s limit: a stall shows as a failure here.
constexpr auto kNoStall = std::chrono::seconds(60);

// Pairs the tool's result with the time the run took, measured on the steady clock.
struct Timed {
  CliResult result;
  Clock::duration took;
};

Timed Cli(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  CliResult r = RunProgram(SOLMARAN_CLI, args);
  return {std::move(r), Clock::now() - start};
}

// A configuration file for a QAM modulator: its record's type code, then
// 250 blocks of recognisable bytes.
std::vector<std::uint8_t> ConfigFileBytes() {
  // 114 header bytes, then 250 blocks of 1024 bytes. Each body byte is i*13 + i/1024 truncated to
  // 8 bits, so each block differs from the others; byte 114, for example, is 1482 mod 256 = 202.
  std::vector<std::uint8_t> bytes(114 + 250 * 1024);
  for (std::size_t i = 114; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 13 + i / 1024);
  bytes[96] = 0x01;
  bytes[97] = 0x41;
  return bytes;
}

class CliHostileDevice : public ::testing::Test {
 protected:
  // Adds one QAM device with fixed identification and version bytes, applies the faults, starts
  // the simulator, and writes an inventory naming only this device. Each call rewrites the file,
  // so loops stop the simulator and remove devices before the next round.
  SimDevicePtr Add(std::uint32_t address, const SimFaults& faults, SimTransferLayout layout = SimTransferLayout::Plain()) {
    SimDeviceConfig c;
    c.name = "qam";
    c.typeCode = 0x4101;
    c.address = address;
    c.transfer = layout;
    c.identificationCode = {0x01, 0xAB, 0x0C};
    c.version = {0x01, 0x05, 0x02, 0x10};
    std::string error;
    auto device = sim.AddDevice(c, &error);
    EXPECT_TRUE(device) << error;
    device->SetFaults(faults);
    EXPECT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    inventory.AddDevice(node, {"qam", 0x4101, device->address(), device->port()}, nullptr);
    EXPECT_TRUE(SaveInventory(inventory, file, &error)) << error;
    return device;
  }
  // Turns on the simulator's hostile behaviour with the given seed; the test runs seeds 1 to 3.
  static SimFaults Hostile(std::uint64_t seed) {
    SimFaults f;
    f.hostile = true;
    f.seed = seed;
    return f;
  }
  // A duplicateFraction of 1.0 has the device repeat its replies, which the repliesDuplicated
  // counter records.
  static SimFaults Duplicating() {
    SimFaults f;
    f.duplicateFraction = 1.0;
    return f;
  }

  DeviceSimulator sim;
  TempDir dir;
  std::string file = dir.File("devinfo.db");
};

// Every acknowledgement arrives twice. The tool must not treat the copy as leave to send another
// block, so the device receives exactly 250 block frames and ends with the file's body as its
// image.
TEST_F(CliHostileDevice, ImportWithEveryAcknowledgementDuplicatedSendsEachBlockOnce) {
  auto device = Add(0x7F000C01, Duplicating());
  const auto bytes = ConfigFileBytes();
  const std::string path = dir.File("in.qam");
  WriteBytes(path, bytes);
  const auto r = Cli({"config", "import", "--inventory", file, "--device", "qam", "--in", path});
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_NE(r.result.out.find("Import config to device succeed!"), std::string::npos);
  EXPECT_EQ(device->counters().importFramesReceived, 250u) << "every block exactly once";
  EXPECT_GT(device->counters().repliesDuplicated, 250u);
  EXPECT_EQ(device->ConfigImage(), std::vector<std::uint8_t>(bytes.begin() + 114, bytes.end()));
}

// Duplicate segments must not stall the export, so the run must finish under kNoStall and the file
// must hold the image exactly.
TEST_F(CliHostileDevice, ExportWithEverySegmentDuplicatedCompletesAtOnce) {
  for (bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "large segments" : "plain");
    auto device = Add(numbered ? 0x7F000C03 : 0x7F000C02, Duplicating(),
                      numbered ? SimTransferLayout::LargeSegments() : SimTransferLayout::Plain());
    const std::string out = dir.File("out.qam");
    const auto r = Cli({"config", "export", "--inventory", file, "--device", "qam", "--out", out});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_LT(r.took, kNoStall);
    const auto image = device->ConfigImage();
    const auto written = ReadBytes(out);
    ASSERT_EQ(written.size(), 114 + image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), written.begin() + 114));
    sim.Stop();
    sim.RemoveAllDevices();
  }
}

TEST_F(CliHostileDevice, WrongSizedExportSegmentsLeaveNoFile) {
  struct Case {
    const char* what;
    SimTransferLayout layout;
  };
  // Each case gives the device a segment size the tool must reject.
  const Case cases[] = {{"864-byte segments", {false, 250, 864}}, {"2614-byte segments", {true, 175, 2614}}};
  std::uint32_t address = 0x7F000C10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Add(address++, {}, c.layout);
    const std::string out = dir.File("out.qam");
    WriteBytes(out, {1, 2, 3});  // an older export, kept as it was
    const auto r = Cli({"config", "export", "--inventory", file, "--device", "qam", "--out", out});
    EXPECT_NE(r.result.exitCode, 0);
    EXPECT_LT(r.took, kNoStall);
    EXPECT_NE(r.result.err.find("no file was written"), std::string::npos) << r.result.err;
    EXPECT_EQ(r.result.out.find("succeed"), std::string::npos) << r.result.out;
    // The older file is still there byte for byte, so a failed export does not overwrite it.
    EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{1, 2, 3}));
    sim.Stop();
    sim.RemoveAllDevices();
  }
}

TEST_F(CliHostileDevice, ToolNeitherCrashesNorHangsNorClaimsFalseSuccess) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto device = Add(0x7F000C20 + std::uint32_t(seed), Hostile(seed));

    // Three status cycles, 0.2 s apart.
    const auto status = Cli({"status", "--inventory", file, "--cycles", "3", "--period", "0.2", "--json"});
    ASSERT_EQ(status.result.exitCode, 0) << status.result.err;
    const auto j = nlohmann::json::parse(status.result.out);
    EXPECT_EQ(j["devices"][0]["online"], true);
    EXPECT_EQ(j["devices"][0]["softwareVersion"], "1.05");
    EXPECT_EQ(j["devices"][0]["hardwareVersion"], "2.10");
    // The identification bytes 01 AB 0C appear reversed as 0cab01, and the version bytes 01 05 02
    // 10 appear as 1.05 and 2.10.
    EXPECT_EQ(j["devices"][0]["identificationCode"], "0cab01");

    // A write, then a read of what was written.
    const auto write = Cli({"send", "--inventory", file, "--device", "qam", "--cmd", "0x59", "--payload", "0102fe",
                            "--timeout", "2"});
    EXPECT_EQ(write.result.exitCode, 0) << write.result.err;
    const auto read = Cli({"send", "--inventory", file, "--device", "qam", "--cmd", "0x58", "--timeout", "2", "--json"});
    ASSERT_EQ(read.result.exitCode, 0) << read.result.err;
    const auto reply = nlohmann::json::parse(read.result.out);
    EXPECT_EQ(reply["command"], 0x58);
    EXPECT_EQ(reply["typeCode"], 0x4101);
    // A length field that lies is shown as it came, beside the bytes that
    // arrived; a reply whose length holds is the genuine one.
    const std::string payload = reply["payload"];
    // The payload is checked only when the reported length equals its hex digits halved, since a
    // reply with a lying length may carry other bytes.
    if (reply["payloadLength"] == payload.size() / 2) {
      EXPECT_EQ(payload, "0102fe");
    }

    const std::string out = dir.File("hostile.qam");
    // Removed first, so that a file left by an earlier seed cannot satisfy the checks below.
    std::filesystem::remove(out);
    const auto exported = Cli({"config", "export", "--inventory", file, "--device", "qam", "--out", out});
    EXPECT_LT(exported.took, kNoStall);
    // Under faults the export may succeed or fail. Either the file matches the image exactly, or
    // no file exists and the error says so.
    if (exported.result.exitCode == 0) {
      const auto image = device->ConfigImage();
      const auto written = ReadBytes(out);
      ASSERT_EQ(written.size(), 114 + image.size());
      EXPECT_TRUE(std::equal(image.begin(), image.end(), written.begin() + 114));
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
      EXPECT_NE(exported.result.err.find("no file was written"), std::string::npos) << exported.result.err;
    }

    // Acknowledgements carry nothing a lie could spoil: the import completes, each block once.
    const auto bytes = ConfigFileBytes();
    const std::string in = dir.File("in.qam");
    WriteBytes(in, bytes);
    const auto imported = Cli({"config", "import", "--inventory", file, "--device", "qam", "--in", in});
    EXPECT_LT(imported.took, kNoStall);
    ASSERT_EQ(imported.result.exitCode, 0) << imported.result.err;
    // The device is new for each seed, so its counter starts from zero and must show exactly 250
    // blocks.
    EXPECT_EQ(device->counters().importFramesReceived, 250u);
    EXPECT_EQ(device->ConfigImage(), std::vector<std::uint8_t>(bytes.begin() + 114, bytes.end()));
    sim.Stop();
    sim.RemoveAllDevices();
  }
}

}  // namespace
