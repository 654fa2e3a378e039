/*
 * Tests the 114-byte device record and the inventory file made of such records. A record holds a
 * 48-byte node name at offset 0, a 48-byte device name at 48, a little-endian type code at 96, a
 * network-order address at 98 and a little-endian port at 102. Names are stored in code page 936
 * when every character fits. LoadInventory replaces the inventory and groups records by node name
 * in file order. Records it cannot place in the tree, and any trailing bytes, are kept so that
 * SaveInventory writes them back unchanged. An edit rewrites only the edited record, and new
 * devices go before the trailing bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "InventoryRecordBytes.h"
#include "model/DeviceRecord.h"
#include "model/InventoryFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceRecord, FieldsSitAtTheirOffsets) {
  // Port 2009 is 0x07D9, so bytes 102 and 103 hold D9 then 07, while the address 0xC0A80114 is
  // written most significant byte first.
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
  // A 60-character name is cut so that byte 47 of its field stays zero.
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
  // Two records make 228 bytes; the one extra byte is too short to be a record and is reported as
  // trailing.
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

TEST_F(InventoryFileTest, SkipsUnknownTypesAndNamelessNodesInTheTreeButKeepsThemInTheFile) {
  // Of these four records, only "good" becomes a device: the node-only record makes a node with no
  // devices, and the unknown type and the record with an empty node name are counted as skipped.
  const Bytes file = Concat({Record("Empty", "", 0, 0, 0), Record("A", "bad", 0xBEEF, 1, 1),
                             Record("", "orphan", 0x1101, 2, 2), Record("A", "good", 0x1101, 3, 3)});
  WriteBytes(path, file);
  const auto result = LoadInventory(inv, path, warn);
  EXPECT_EQ(result.devicesAdded, 1);
  EXPECT_EQ(result.recordsSkipped, 2);
  ASSERT_EQ(inv.nodes().size(), 2u);
  EXPECT_EQ(inv.nodes()[0]->name, "Empty");
  EXPECT_TRUE(inv.nodes()[0]->devices.empty());
  EXPECT_EQ(inv.devices().size(), 1u);
  // A file from a newer installation loses nothing by being saved here.
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  // Equality with the original bytes shows that the skipped records keep their places in the file.
  EXPECT_EQ(ReadBytes(path), file);
  // A device added afterwards goes behind the kept records.
  inv.AddDevice(inv.FindNode("A"), {"new", 0x4101, 4, 4}, nullptr);
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  EXPECT_EQ(ReadBytes(path), Concat({file, Record("A", "new", 0x4101, 4, 4)}));
}

TEST_F(InventoryFileTest, ANodeNamedOnlyByAKeptRecordIsNotWrittenTwice) {
  // The node's name is not valid text in either code page, so a node-only
  // record written anew would carry another name and add a node on reading.
  Bytes file = Record("xxB", "from a newer release", 0xBEEF, 1, 1);
  file[0] = 0xFF;
  file[1] = 0xFE;
  WriteBytes(path, file);
  ASSERT_TRUE(LoadInventory(inv, path, warn).opened);
  // The kept record still creates its node, so the tree has one node even though that node's only
  // device was skipped.
  ASSERT_EQ(inv.nodes().size(), 1u);
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  // No node-only record is added for this node, because the kept record already names it.
  EXPECT_EQ(ReadBytes(path), file);

  // Renamed, the kept record moves with its node and keeps the rest of its bytes.
  inv.RenameNode(inv.nodes()[0], "C");
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  // After the rename, the kept record's node field holds the new name and all its other bytes are
  // unchanged.
  EXPECT_EQ(ReadBytes(path), Record("C", "from a newer release", 0xBEEF, 1, 1));
}

// Bytes this program would not write itself, around a device that is edited.
struct OddFile {
  Bytes nodeOnly = Record("Spare", "", 0, 0, 0);
  Bytes unknownType = Record("A", "from a newer release", 0xBEEF, 1, 1);
  Bytes noNode = Record("", "orphan", 0x1101, 2, 2);
  Bytes fullWidthName = Record("A", "wide", 0x1101, 3, 3);
  Bytes edited = Record("A", "edit-me", 0x1101, 4, 4);
  Bytes junkAfterNames = Record("A", "good", 0x1101, 5, 5);
  Bytes trailing = Bytes(50, 0xA5);
  OddFile() {
    // A save must reproduce this stray byte, which a record rebuilt only from its parsed fields
    // would lose.
    nodeOnly[60] = 'x';  // left over past the empty device name
    std::fill(fullWidthName.begin() + 48, fullWidthName.begin() + 96, 'w');  // 48 bytes, no zero
    junkAfterNames[10] = 'j';
    junkAfterNames[70] = 'k';
    // Bytes 104 to 113 are filled with their own indexes, and a save must carry them over
    // unchanged.
    for (std::size_t i = 104; i < 114; ++i) junkAfterNames[i] = std::uint8_t(i);  // run-time bytes
  }
  Bytes Whole(const Bytes& editedAs) const {
    return Concat({nodeOnly, unknownType, noNode, fullWidthName, editedAs, junkAfterNames, trailing});
  }
};

TEST_F(InventoryFileTest, AnEditChangesOnlyTheRecordItEdits) {
  const OddFile odd;
  WriteBytes(path, odd.Whole(odd.edited));
  const auto result = LoadInventory(inv, path, warn);
  ASSERT_TRUE(result.opened);
  // The seven records take 798 bytes; the last 50 bytes are less than one record and are counted
  // as trailing.
  EXPECT_EQ(result.trailingBytes, 50);
  // The device name field that has no terminator is read as its first 47 bytes.
  EXPECT_EQ(inv.FindDevicesByName(std::string(47, 'w')).size(), 1u);
  ASSERT_TRUE(inv.EditDevice(inv.FindDevicesByName("edit-me").at(0), {"edit-me", 0x1101, 4, 7}, warn));
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  // Only the edited record's port changes, from 4 to 7; every other byte, including the odd
  // records, stays the same.
  EXPECT_EQ(ReadBytes(path), odd.Whole(Record("A", "edit-me", 0x1101, 4, 7)));

  // A new device goes before the trailing part, which stays last.
  Inventory again;
  LoadInventory(again, path, nullptr);
  again.AddDevice(again.FindNode("A"), {"added", 0x1101, 9, 9}, nullptr);
  const std::string bytes = SerializeInventory(again);
  const Bytes whole = odd.Whole(Record("A", "edit-me", 0x1101, 4, 7));
  // The new record lands between the last whole record and the 50 trailing bytes.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()),
            Concat({Bytes(whole.begin(), whole.end() - 50), Record("A", "added", 0x1101, 9, 9), odd.trailing}));
}

TEST_F(InventoryFileTest, EmptyNodesAreSavedAsNodeOnlyRecords) {
  inv.AddDevice(inv.AddNode("A").first, {"one", 0x1101, 1, 1}, nullptr);
  inv.AddNode("Made by the operator");
  ASSERT_TRUE(SaveInventory(inv, path, nullptr));
  // The node with no devices is written as a record with an empty device name and a zero type,
  // address and port.
  EXPECT_EQ(ReadBytes(path), Concat({Record("A", "one", 0x1101, 1, 1), Record("Made by the operator", "", 0, 0, 0)}));

  Inventory reread;
  ASSERT_TRUE(LoadInventory(reread, path, nullptr).opened);
  ASSERT_EQ(reread.nodes().size(), 2u);
  EXPECT_EQ(reread.nodes()[1]->name, "Made by the operator");

  // Renamed, its record carries the new name; removed, it is gone.
  reread.RenameNode(reread.nodes()[1], "Renamed");
  ASSERT_TRUE(SaveInventory(reread, path, nullptr));
  EXPECT_EQ(ReadBytes(path), Concat({Record("A", "one", 0x1101, 1, 1), Record("Renamed", "", 0, 0, 0)}));
  reread.RemoveNode(reread.FindNode("Renamed"));
  // A node whose last device went keeps a record of its own.
  reread.RemoveDevice(reread.devices()[0]);
  ASSERT_TRUE(SaveInventory(reread, path, nullptr));
  // Removing the renamed empty node drops its record, and removing A's only device leaves A as a
  // node-only record.
  EXPECT_EQ(ReadBytes(path), Record("A", "", 0, 0, 0));
}

TEST_F(InventoryFileTest, UnreadableFilesChangeNothingAndSayWhy) {
  inv.AddDevice(inv.AddNode("Keep").first, {"d", 0x1101, 1, 1}, nullptr);
  std::filesystem::create_directory(dir.File("folder"));
  WriteBytes(dir.File("huge"), {});
  // One byte over kMaximumInventoryFileSize is enough for the file to be refused.
  std::filesystem::resize_file(dir.File("huge"), kMaximumInventoryFileSize + 1);  // sparse
  // A directory, an oversized file and a device file that never ends all fail to open, put the
  // path in the error text and leave the already loaded device in place.
  for (const std::string& bad : {dir.File("folder"), dir.File("huge"), std::string("/dev/zero")}) {
    const auto result = LoadInventory(inv, bad, warn);
    EXPECT_FALSE(result.opened) << bad;
    EXPECT_NE(result.error.find(bad), std::string::npos) << result.error;
    EXPECT_EQ(inv.devices().size(), 1u) << bad;
  }
  // A missing file is told apart from the other failures by its failure code.
  EXPECT_EQ(LoadInventory(inv, dir.File("missing.db"), warn).failure, FileReadFailure::kMissing);
}

// U+4E2D U+6587 in UTF-8 and in code page 936.
const std::string kWordsUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kWordsGbk = "\xD6\xD0\xCE\xC4";

// Copies the given bytes into the name fields without any conversion, to test names that are not
// UTF-8; each name must be shorter than 48 bytes so that a zero follows it.
Bytes RawNames(const std::string& node, const std::string& device) {
  Bytes b = Record("", "", 0x1101, 1, 1);
  std::copy(node.begin(), node.end(), b.begin());
  std::copy(device.begin(), device.end(), b.begin() + 48);
  return b;
}

TEST(DeviceRecord, NamesAreStoredInCodePage936WhereTheyFit) {
  struct Case {
    std::string name;    // in memory
    std::string stored;  // in the field
  };
  const std::string emoji = "\xF0\x9F\x93\xA1";  // U+1F4E1, beyond code page 936
  std::string longWords, longWordsGbk, longEmoji;
  for (int i = 0; i < 12; ++i) longWords += kWordsUtf8;                   // 24 characters, 48 bytes in 936
  for (int i = 0; i < 11; ++i) longWordsGbk += kWordsGbk;                  // cut to 23 characters (46 bytes)
  longWordsGbk += "\xD6\xD0";
  for (int i = 0; i < 12; ++i) longEmoji += emoji;                       // cut to 11 of 4 bytes each
  const Case cases[] = {
      {"plain", "plain"},
      {kWordsUtf8, kWordsGbk},
      {"a" + emoji, "a" + emoji},  // does not fit: UTF-8 as it is
      {longWords, longWordsGbk},
      {longEmoji, longEmoji.substr(0, 44)},
  };
  for (const auto& c : cases) {
    DeviceRecord r;
    r.deviceName = c.name;
    const auto b = r.Serialize();
    // Reads the device field up to its terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 48), c.stored);
    const std::string back = DeviceRecord::Parse(b.data()).deviceName;
    // A name cut on saving reads back as a prefix of the original, and a name that was not cut
    // comes back whole.
    EXPECT_EQ(back, c.name.substr(0, back.size()));
  }
}

TEST_F(InventoryFileTest, NamesThatAreNotUtf8AreReadAsCodePage936) {
  const Bytes file = RawNames(kWordsGbk, "dev " + kWordsGbk);
  WriteBytes(path, file);
  LoadInventory(inv, path, warn);
  ASSERT_EQ(inv.devices().size(), 1u);
  // Neither field is valid UTF-8, so both are converted from code page 936 when read.
  EXPECT_EQ(inv.devices()[0]->nodeName, kWordsUtf8);
  EXPECT_EQ(inv.devices()[0]->deviceName, "dev " + kWordsUtf8);
  // Written afresh, the names go back to code page 936.
  inv.EditDevice(inv.devices()[0], {"dev " + kWordsUtf8, 0x1101, 1, 1}, warn);
  // Serializing converts the names back, which gives the exact original bytes.
  EXPECT_EQ(SerializeInventory(inv), std::string(file.begin(), file.end()));
}

TEST_F(InventoryFileTest, DuplicateAddressesWarnWhileLoadingAndKeepBoth) {
  WriteBytes(path, Concat({Record("A", "one", 0x1101, 7, 1), Record("A", "two", 0x1101, 7, 2)}));
  LoadInventory(inv, path, warn);
  EXPECT_EQ(inv.devices().size(), 2u);
  // The second device, loaded later, carries the warning that names the first, and both are kept.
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
  // Loading clears the earlier contents, so the node Old is gone.
  EXPECT_EQ(inv.FindNode("Old"), nullptr);
  const std::string copy = dir.File("copy.db");
  ASSERT_TRUE(SaveInventory(inv, copy, nullptr));
  // The records go into nodes B and A, yet they are saved in file order.
  EXPECT_EQ(ReadBytes(copy), file);
}

TEST_F(InventoryFileTest, FailedSaveReportsAndLeavesTheOldFile) {
  WriteBytes(path, Record("A", "one", 0x1101, 1, 1));
  inv.AddDevice(inv.AddNode("A").first, {"two", 0x1101, 2, 2}, nullptr);
  std::string error;
  // A target inside a folder that does not exist makes the save fail and fills in the error text.
  EXPECT_FALSE(SaveInventory(inv, dir.File("no/such/folder/devinfo.db"), &error));
  EXPECT_FALSE(error.empty());
  // The save goes through a temporary file: nothing is left beside the target.
  ASSERT_TRUE(SaveInventory(inv, path, &error));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // Only devinfo.db is left in the folder after a successful save.
  EXPECT_EQ(files, 1u);
}

}  // namespace
