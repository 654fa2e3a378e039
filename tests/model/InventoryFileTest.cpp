#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/DeviceRecord.h"
#include "model/InventoryFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(const std::string& node, const std::string& name, std::uint16_t type, std::uint32_t ip,
             std::uint16_t port) {
  DeviceRecord r;
  r.nodeName = node;
  r.deviceName = name;
  r.typeCode = type;
  r.ipAddress = ip;
  r.port = port;
  const auto b = r.Serialize();
  return Bytes(b.begin(), b.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(DeviceRecord, FieldsSitAtTheirOffsets) {
  const Bytes b = Record("Site", "Enc", 0x4125, 0xC0A80114, 2009);
  ASSERT_EQ(b.size(), 114u);
  EXPECT_EQ(b[0], 'S');
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b[48], 'E');
  EXPECT_EQ(b[96], 0x25);  // type code little-endian
  EXPECT_EQ(b[97], 0x41);
  EXPECT_EQ((Bytes{b[98], b[99], b[100], b[101]}), (Bytes{192, 168, 1, 20}));  // network order
  EXPECT_EQ(b[102], 0xD9);  // 2009 little-endian
  EXPECT_EQ(b[103], 0x07);
  const auto back = DeviceRecord::Parse(b.data());
  EXPECT_EQ(back.nodeName, "Site");
  EXPECT_EQ(back.deviceName, "Enc");
  EXPECT_EQ(back.typeCode, 0x4125);
  EXPECT_EQ(back.ipAddress, 0xC0A80114u);
  EXPECT_EQ(back.port, 2009);
}

TEST(DeviceRecord, NamesAreCutToFortySevenBytesAndReadWithoutATerminator) {
  DeviceRecord r;
  r.deviceName = std::string(60, 'x');
  auto b = r.Serialize();
  EXPECT_EQ(b[48 + 47], 0);
  EXPECT_EQ(DeviceRecord::Parse(b.data()).deviceName.size(), 47u);
  // A field that fills all 48 bytes without a NUL is still read as 47 characters.
  std::fill(b.begin(), b.begin() + 48, 'n');
  EXPECT_EQ(DeviceRecord::Parse(b.data()).nodeName, std::string(47, 'n'));
}

class InventoryFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("devinfo.db");
  Inventory inv;
  std::vector<std::string> warnings;
  WarningSink warn = [this](const std::string& t) { warnings.push_back(t); };
};

TEST_F(InventoryFileTest, FileOfTwoHundredTwentyNineBytesYieldsTwoRecords) {
  Bytes file = Concat({Record("A", "one", 0x1101, 1, 1), Record("A", "two", 0x4101, 2, 2), Bytes{0x55}});
  ASSERT_EQ(file.size(), 229u);
  WriteBytes(path, file);
  const auto result = LoadInventory(inv, path, warn);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(result.records, 2);
  EXPECT_EQ(result.trailingBytes, 1);
  ASSERT_EQ(inv.nodes().size(), 1u);
  ASSERT_EQ(inv.nodes()[0]->devices.size(), 2u);  // same node name: one node, file order
  EXPECT_EQ(inv.nodes()[0]->devices[0]->deviceName, "one");
  EXPECT_EQ(inv.nodes()[0]->devices[1]->deviceName, "two");
}

TEST_F(InventoryFileTest, SkipsUnknownTypesAndNamelessNodesKeepsNodeOnlyRecords) {
  WriteBytes(path, Concat({Record("Empty", "", 0, 0, 0), Record("A", "bad", 0xBEEF, 1, 1),
                           Record("", "orphan", 0x1101, 2, 2), Record("A", "good", 0x1101, 3, 3)}));
  const auto result = LoadInventory(inv, path, warn);
  EXPECT_EQ(result.devicesAdded, 1);
  EXPECT_EQ(result.recordsSkipped, 2);
  ASSERT_EQ(inv.nodes().size(), 2u);
  EXPECT_EQ(inv.nodes()[0]->name, "Empty");
  EXPECT_TRUE(inv.nodes()[0]->devices.empty());
  EXPECT_EQ(inv.devices().size(), 1u);
  // Nodes without devices are not written: the saved file holds the one device.
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  EXPECT_EQ(ReadBytes(path).size(), 114u);
}

TEST_F(InventoryFileTest, DuplicateAddressesWarnWhileLoadingAndKeepBoth) {
  WriteBytes(path, Concat({Record("A", "one", 0x1101, 7, 1), Record("A", "two", 0x1101, 7, 2)}));
  LoadInventory(inv, path, warn);
  EXPECT_EQ(inv.devices().size(), 2u);
  EXPECT_EQ(warnings, (std::vector<std::string>{"two IP Conflict With Other Device,\nName:one"}));
}

TEST_F(InventoryFileTest, UnreadableFileChangesNothing) {
  inv.AddDevice(inv.AddNode("Keep").first, {"d", 0x1101, 1, 1}, nullptr);
  const auto result = LoadInventory(inv, dir.File("missing.db"), warn);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(inv.devices().size(), 1u);
}

TEST_F(InventoryFileTest, LoadReplacesTheInventoryAndSaveRoundTripsByteForByte) {
  const Bytes file = Concat({Record("B", "x", 0x4102, 0x7F000001, 2009), Record("A", "y", 0x2101, 0x7F000002, 9)});
  WriteBytes(path, file);
  inv.AddDevice(inv.AddNode("Old").first, {"old", 0x1101, 1, 1}, nullptr);
  LoadInventory(inv, path, warn);
  EXPECT_EQ(inv.devices().size(), 2u);
  EXPECT_EQ(inv.FindNode("Old"), nullptr);
  const std::string copy = dir.File("copy.db");
  ASSERT_TRUE(SaveInventory(inv, copy, nullptr));
  EXPECT_EQ(ReadBytes(copy), file);
}

TEST_F(InventoryFileTest, FailedSaveReportsAndLeavesTheOldFile) {
  WriteBytes(path, Record("A", "one", 0x1101, 1, 1));
  inv.AddDevice(inv.AddNode("A").first, {"two", 0x1101, 2, 2}, nullptr);
  std::string error;
  EXPECT_FALSE(SaveInventory(inv, dir.File("no/such/folder/devinfo.db"), &error));
  EXPECT_FALSE(error.empty());
  // The save goes through a temporary file: nothing is left beside the target.
  ASSERT_TRUE(SaveInventory(inv, path, &error));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
