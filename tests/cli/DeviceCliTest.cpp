/*
 * Runs the command-line tool as a separate process against simulated devices and checks its page
 * and config commands end to end, comparing exit codes, printed output and the bytes each
 * simulated device ends up holding. Each test adds devices to the fixture's simulator, may seed
 * their settings, then calls SaveAll, which starts the simulator and writes an inventory file
 * naming every device. The tool reaches a device only through that file and the --device name, so
 * Add and Seed must come before SaveAll. Tests that loop stop the simulator and remove all devices
 * before the next round, so names can be reused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "sim/DeviceSimulator.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"

namespace {

// Runs the built tool binary, whose path the SOLMARAN_CLI macro supplies, and returns its exit
// code with its captured output and error text.
CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

// A QAM modulator's 43-byte settings as the device holds them.
const std::vector<std::uint8_t> kQamSettings = {
    0x8A, 0x3C, 0x07, 0x00, 0x7D, 0x03, 0xDB, 0x1A, 0x01, 0x00, 0x02,  // 474.250 MHz ... DS3-2
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,  // reserved block
    0x01, 0x00, 0x01, 0x00, 0x01, 0xAB, 0xCD, 0xD2, 0x04,  // flags, reserved, port 1234
    0x01, 0x00, 0x22, 0x22, 0x11, 0x22, 0x33, 0x44, 0x55, 0xD2, 0x04};

// Simulated devices on their own loopback addresses and an inventory naming them.
class CliDevice : public ::testing::Test {
 protected:
  SimDevicePtr Add(const std::string& name, std::uint16_t type, std::uint32_t address,
                   SimTransferLayout transfer = SimTransferLayout::Plain()) {
    SimDeviceConfig c;
    c.name = name;
    c.typeCode = type;
    c.address = address;
    c.transfer = transfer;
    std::string error;
    auto device = sim.AddDevice(c, &error);
    EXPECT_TRUE(device) << error;
    return device;
  }
  // Starts the simulator, then saves an inventory with one node holding every simulated device
  // under its name, type, address and port. Devices added after this call are not in the file. An
  // ASSERT failure here returns only from this helper, so the calling test carries on.
  void SaveAll() {
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    for (const auto& d : sim.devices()) inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }
  // Writes bytes directly into the device's stored settings under writeCode, bypassing the
  // network, so that a later page get reads them back.
  static void Seed(const SimDevicePtr& device, std::uint8_t writeCode, const std::vector<std::uint8_t>& bytes) {
    device->WithState([&](SimDeviceState& s) { s.settings.Write(writeCode, bytes); });
  }

  DeviceSimulator sim;
  TempDir dir;
  // Initialised from dir, which works only because dir is declared above it and members are
  // initialised in declaration order.
  std::string file = dir.File("devinfo.db");
};

// Reads the seeded 43-byte page and checks both output forms: the JSON gives the byte count, the
// tail flag and each field as a formatted string, while the default table shows the frequency with
// its unit.
TEST_F(CliDevice, PageGetShowsFieldsByName) {
  Seed(Add("qam-a", 0x4101, 0x7F000B01), 0x34, kQamSettings);
  SaveAll();
  const auto r = Cli({"page", "get", "--inventory", file, "--device", "qam-a", "--layout", "QamModulatorSettings",
                      "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["received"], 43);
  EXPECT_EQ(j["tail"], true);
  EXPECT_EQ(j["fields"]["frequency"], "474.250");
  EXPECT_EQ(j["fields"]["constellation"], "64QAM");
  EXPECT_EQ(j["fields"]["inputInterface"], "DS3-2");
  EXPECT_EQ(j["fields"]["networkId"], "8738");

  const auto table = Cli({"page", "get", "--inventory", file, "--device", "qam-a", "--layout", "QamModulatorSettings"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("474.250 MHz"), std::string::npos) << table.out;
}

// page set reads the page, changes only the named fields and writes the whole page back, so the
// test compares every stored byte. Each bad assignment must then fail with its message and leave
// the stored bytes untouched.
TEST_F(CliDevice, PageSetChangesNamedFieldsAndSendsTheRestBack) {
  auto device = Add("qam-a", 0x4101, 0x7F000B02);
  Seed(device, 0x34, kQamSettings);
  SaveAll();
  const auto r = Cli({"page", "set", "--inventory", file, "--device", "qam-a", "--layout", "QamModulatorSettings",
                      "frequency=474.25", "constellation=256QAM", "ipInsertPort=4660"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // frequency=474.25 equals the seeded value, so those bytes stay as they were.
  auto expected = kQamSettings;
  expected[5] = 5;
  std::fill(expected.begin() + 11, expected.begin() + 23, 0);  // this page sends its reserved block as zeros
  // 4660 is 0x1234, stored low byte first: 0x34, then 0x12.
  expected[30] = expected[41] = 0x34;                            // the port, and its copy
  expected[31] = expected[42] = 0x12;
  EXPECT_EQ(device->StoredSetting(0x34), expected);

  // Refusals: nothing is written.
  struct Case {
    const char* assignment;
    const char* message;
  };
  // One refusal for each reason: out of range, not among the allowed values, a reserved field, an
  // unknown name, and a token without '='. Each message is matched as a substring of the error
  // output.
  const Case cases[] = {{"symbolRate=70", "Symbol rate must be 0.000 to 65.535 MS/s"},
                        {"attenuation=25.6", "ATT must be 0.0 to 25.5 dB"},
                        {"constellation=9", "Constellation must be one of"},
                        {"reserved=00", "reserved"},
                        {"nosuch=1", "no field \"nosuch\""},
                        {"frequency", "is not FIELD=VALUE"}};
  for (const auto& c : cases) {
    const auto refused = Cli({"page", "set", "--inventory", file, "--device", "qam-a", "--layout",
                              "QamModulatorSettings", c.assignment});
    EXPECT_NE(refused.exitCode, 0) << c.assignment;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  // Comparing with the same expected bytes after every refusal shows that none of them wrote
  // anything.
  EXPECT_EQ(device->StoredSetting(0x34), expected);
}

// Seeds only the first 31 bytes. The tool must exit with code 3 and report receiving fewer than 32
// bytes.
TEST_F(CliDevice, PageGetRefusesAShortReply) {
  Seed(Add("qam-a", 0x4101, 0x7F000B03), 0x34, {kQamSettings.begin(), kQamSettings.begin() + 31});
  SaveAll();
  const auto r = Cli({"page", "get", "--inventory", file, "--device", "qam-a", "--layout", "QamModulatorSettings"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("fewer than the 32"), std::string::npos) << r.err;
}

// Runs export then import once for each transfer layout. The exported file is a 114-byte header
// followed by the source's config image unchanged. The header holds type 0x4101 low byte first at
// offsets 96 and 97. Importing the file into a second device of the same type must erase its flash
// and reproduce the image exactly.
TEST_F(CliDevice, ConfigExportThenImportRoundTrips) {
  for (bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "large segments" : "plain");
    const auto layout = numbered ? SimTransferLayout::LargeSegments() : SimTransferLayout::Plain();
    // Separate address ranges per round: 0x7F000B10 is 127.0.11.16.
    const std::uint32_t base = numbered ? 0x7F000B20 : 0x7F000B10;
    auto source = Add("source", 0x4101, base, layout);
    auto target = Add("target", 0x4101, base + 1, layout);
    SaveAll();
    const std::string out = dir.File(numbered ? "big.qam" : "plain.qam");
    const auto exported = Cli({"config", "export", "--inventory", file, "--device", "source", "--out", out});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.out.find("Export config form device succeed!"), std::string::npos);
    const auto bytes = ReadBytes(out);
    const auto image = source->ConfigImage();
    ASSERT_EQ(bytes.size(), 114 + image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin() + 114));
    EXPECT_EQ(bytes[96], 0x01);
    EXPECT_EQ(bytes[97], 0x41);

    const auto imported = Cli({"config", "import", "--inventory", file, "--device", "target", "--in", out});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.out.find("Erase config flash succeed!"), std::string::npos);
    EXPECT_NE(imported.out.find("Import config to device succeed!"), std::string::npos);
    EXPECT_EQ(target->ConfigImage(), image);
    // Clearing the simulator lets the next round add source and target again under the same names.
    sim.Stop();
    sim.RemoveAllDevices();
  }
}

// A file whose header carries type 0x4101 is offered to a 0x4102 device. The refusal must leave
// the config image unchanged, which shows that the type check comes before erasing. The same file
// cut to 204913 bytes is then refused with a different message.
TEST_F(CliDevice, ConfigImportRefusesAFileOfAnotherTypeBeforeErasing) {
  auto qpsk = Add("qpsk", 0x4102, 0x7F000B30);
  SaveAll();
  const auto before = qpsk->ConfigImage();
  // 114 header bytes plus 250 blocks of 1024 bytes, the size a full export has.
  std::vector<std::uint8_t> bytes(114 + 250 * 1024, 0x11);
  bytes[96] = 0x01;
  bytes[97] = 0x41;
  const std::string path = dir.File("other.qam");
  WriteBytes(path, bytes);
  const auto r = Cli({"config", "import", "--inventory", file, "--device", "qpsk", "--in", path});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Invalid config file!:type:4101=4102"), std::string::npos) << r.err;
  EXPECT_EQ(qpsk->ConfigImage(), before);

  bytes.resize(204913);
  WriteBytes(path, bytes);
  const auto small = Cli({"config", "import", "--inventory", file, "--device", "qpsk", "--in", path});
  EXPECT_NE(small.err.find("Invalid config file2!"), std::string::npos) << small.err;
}

TEST_F(CliDevice, ConfigSaveReloadAndReset) {
  auto device = Add("qam-a", 0x4101, 0x7F000B50);
  Seed(device, 0x34, kQamSettings);
  SaveAll();
  // Runs one config operation that takes no further options against the named device, qam-a by
  // default.
  const auto run = [&](const char* op, const char* dev = "qam-a") {
    return Cli({"config", op, "--inventory", file, "--device", dev});
  };
  const auto saved = run("save");
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_NE(saved.out.find("Save config ..."), std::string::npos);
  EXPECT_NE(saved.out.find("Save config succeed!"), std::string::npos);

  // Changes the frequency after the save, so that reload has something to undo.
  ASSERT_EQ(Cli({"page", "set", "--inventory", file, "--device", "qam-a", "--layout", "QamModulatorSettings",
                 "frequency=100"})
                .exitCode,
            0);
  const auto reloaded = run("reload");
  ASSERT_EQ(reloaded.exitCode, 0) << reloaded.err;
  EXPECT_NE(reloaded.out.find("Reload config succeed!"), std::string::npos);
  EXPECT_EQ(device->StoredSetting(0x34), kQamSettings) << "the saved settings are back";

  const auto reset = run("reset");
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_NE(reset.out.find("Reset to factory default succeed!"), std::string::npos);
  // After a factory reset the device holds nothing under 0x34, so StoredSetting gives an empty
  // value.
  EXPECT_FALSE(device->StoredSetting(0x34));
}

// backup writes each reachable device to the folder as name plus an extension that follows the
// type: .qam for 0x4101, .qpsk for 0x4102. A silent device is reported as offline and skipped
// without failing the run.
TEST_F(CliDevice, ConfigBackupExportsEveryOnlineDevice) {
  Add("qam-b", 0x4101, 0x7F000B40);
  Add("qpsk-b", 0x4102, 0x7F000B41);
  Add("gone", 0x4101, 0x7F000B42)->SetSilent(true);
  SaveAll();
  const std::string folder = dir.File("backup");
  const auto r = Cli({"config", "backup", "--inventory", file, "--dir", folder});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(ReadBytes(folder + "/qam-b.qam").size(), 114u + 250u * 1024u);
  EXPECT_EQ(ReadBytes(folder + "/qpsk-b.qpsk").size(), 114u + 250u * 1024u);
  EXPECT_NE(r.out.find("offline, skipped"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(folder + "/gone.qam"));

  // A file that cannot be written counts as a failure.
  std::filesystem::remove(folder + "/qam-b.qam");
  // A directory standing at qam-b's file path makes that write fail. The run must then exit
  // non-zero and print FAILED, yet still report qpsk-b.
  std::filesystem::create_directory(folder + "/qam-b.qam");
  const auto failed = Cli({"config", "backup", "--inventory", file, "--dir", folder});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.out.find("FAILED"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("qpsk-b (" ), std::string::npos);
}

}  // namespace
