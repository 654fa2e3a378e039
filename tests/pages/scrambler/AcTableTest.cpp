#include <gtest/gtest.h>

#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/AcEntryList.h"
#include "pages/scrambler/AcListFile.h"
#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/SasAcTable.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::vector<AcEntry> kTwo = {{"AB", {0x01, 0x02}, 0x10}, {"C", {0xFF}, 0x20}};

Bytes Padded(Bytes head, std::size_t size) {
  head.resize(size, 0);
  return head;
}

TEST(AcTable, BothFormsEncodeAndDecodeTheSameEntries) {
  const Bytes plain = Padded({0x00, 0x02, 2, 'A', 'B', 2, 0x01, 0x02, 1, 'C', 1, 0xFF}, 2048);
  // Head: bytes in use (3 + 6 + 4 = 13), then the count.
  const Bytes sas = Padded({0x00, 0x0D, 0x02, 2, 'A', 'B', 2, 0x01, 0x02, 1, 'C', 1, 0xFF}, 2048);
  EXPECT_EQ(AcTable::Encode(kTwo), plain);
  EXPECT_EQ(SasAcTable::Encode(kTwo), sas);
  for (const auto& [bytes, sasForm] : {std::pair{plain, false}, {sas, true}}) {
    const AcTableContents c = sasForm ? SasAcTable::Decode(bytes) : AcTable::Decode(bytes);
    EXPECT_FALSE(c.fault);
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].name, "AB");
    EXPECT_EQ(c.entries[1].data, Bytes{0xFF});
  }
  EXPECT_EQ(SasAcTable::Empty(), Padded({0x00, 0x03, 0x00}, 2048));
  EXPECT_EQ(AcTable::Encode({}), Bytes(2048, 0));
}

TEST(AcTable, DecodingStopsAtAnEntryRunningPastTheTable) {
  // Count 9: entry 1 is a 10-byte name and 250 data bytes, then 0xAA bytes
  // read as entries of 2 + 170 + 170 bytes; entry 7 at 1974 would end past 2048.
  Bytes table(2048, 0xAA);
  table[0] = 0;
  table[1] = 9;
  table[2] = 10;
  table[13] = 250;
  const AcTableContents c = AcTable::Decode(table);
  ASSERT_TRUE(c.fault);
  EXPECT_EQ(c.fault->offset, 1974u);
  EXPECT_EQ(c.fault->text, "entry 7 runs past the table");
  EXPECT_EQ(c.entries.size(), 6u);
  // A table cut to its count: nothing read past it.
  EXPECT_TRUE(AcTable::Decode(Bytes{0x00, 0x05}).fault);
  EXPECT_TRUE(AcTable::Decode(Bytes{0x00, 0x05}).entries.empty());
}

TEST(AcTable, EncodingRefusesWhatDoesNotFit) {
  // 2 + 8 entries of (2 + 1 + 252) = 2042 bytes: fits; one more 4-byte entry passes 2048.
  std::vector<AcEntry> entries(8, AcEntry{"n", Bytes(252, 0x11), 1});
  EXPECT_TRUE(AcTable::Encode(entries));
  entries.push_back({"nn", {1, 2}, 1});
  EXPECT_EQ(AcTable::EncodedSize(entries), 2048u);
  EXPECT_TRUE(AcTable::Encode(entries));
  EXPECT_FALSE(SasAcTable::Encode(entries));  // its head is one byte longer
  entries.push_back({"x", {1}, 1});
  EXPECT_FALSE(AcTable::Encode(entries));
  // The SAS count is one byte: a 256th entry is refused though the bytes fit.
  std::vector<AcEntry> many(255, AcEntry{"a", {1}, 1});
  EXPECT_TRUE(SasAcTable::Encode(many));
  many.push_back({"a", {1}, 1});
  EXPECT_FALSE(SasAcTable::Encode(many));
  EXPECT_TRUE(AcTable::Encode(many));
}

TEST(EcmIdTable, IdsPastItsCountReadAsOne) {
  const Bytes table = Padded({0x00, 0x01, 0x12, 0x34, 0x56, 0x78}, 1024);
  EXPECT_EQ(EcmIdTable::Decode(table, 3), (std::vector<std::uint16_t>{0x1234, 1, 1}));
  EXPECT_EQ(EcmIdTable::Encode(kTwo), Padded({0x00, 0x02, 0x00, 0x10, 0x00, 0x20}, 1024));
}

TEST(AcListFile, ReadsEveryFormAndRefusesAShortFile) {
  const Bytes standard = *AcListFile::WriteEntries(kTwo);
  ASSERT_EQ(standard.size(), 3072u);
  // The older SAS form: a 0 byte, then the table from its byte 2, the ECM part at 2047.
  Bytes shortForm(standard.begin(), standard.begin() + 2047);
  shortForm.insert(shortForm.end(), standard.begin() + 2048, standard.end());
  ASSERT_EQ(shortForm.size(), 3071u);
  Bytes longer = standard;
  longer.resize(4000, 0xEE);
  for (const Bytes& file : {standard, shortForm, longer}) {
    SCOPED_TRACE(file.size());
    const auto read = AcListFile::Read(file);
    ASSERT_TRUE(std::holds_alternative<AcListFile::Contents>(read));
    EXPECT_EQ(std::get<AcListFile::Contents>(read).Entries().entries, kTwo);
  }
  const auto refused = AcListFile::Read(Bytes(3000, 0));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_NE(std::get<std::string>(refused).find("3000 bytes"), std::string::npos);
  EXPECT_TRUE(AcListFile::Check(standard).empty());
  EXPECT_EQ(AcListFile::Check(longer).size(), 1u);
}

TEST(AcEntryList, AFileSavedFromOneListLoadsInTheOther) {
  AcEntryList sas(AcEntryList::Form::kSasAcTable);
  ASSERT_FALSE(sas.LoadTable(*SasAcTable::Encode(kTwo)));
  const Bytes file = sas.File();
  EXPECT_EQ(file.size(), 3072u);
  AcEntryList plain(AcEntryList::Form::kAcTable);
  EXPECT_FALSE(plain.LoadFile(file));
  ASSERT_EQ(plain.entries().size(), 2u);
  EXPECT_EQ(plain.entries()[0].name, "AB");
  EXPECT_EQ(plain.entries()[0].ecmId, 1);  // the SAS list keeps no ECM IDs
  EXPECT_EQ(plain.Table(), *AcTable::Encode(kTwo));
  // And back: the plain list's table is the SAS list's input.
  EXPECT_FALSE(sas.LoadFile(plain.File()));
  EXPECT_EQ(sas.Table(), *SasAcTable::Encode(plain.entries()));
}

TEST(AcEntryList, FullTablesRefuseAddAndEditAndDeleteTakesTheSelectedEntry) {
  AcEntryList list(AcEntryList::Form::kAcTable);
  for (int i = 0; i < 8; ++i) ASSERT_FALSE(list.Add({"n", Bytes(252, 0x11), 1}));
  EXPECT_EQ(list.Add({"abcdef", {1, 2, 3}, 1}), std::string(AcEntryList::kFullText));
  // An edit that grows an entry past the table is refused and changes nothing.
  EXPECT_EQ(list.Replace(0, {"n", Bytes(255, 0x11), 1}), std::nullopt);
  EXPECT_EQ(list.Replace(1, {"nnnnnnnn", Bytes(255, 0x11), 1}), std::string(AcEntryList::kFullText));
  EXPECT_EQ(list.entries()[1].data.size(), 252u);
  // Two entries of one name: the second goes, the first stays.
  AcEntryList named(AcEntryList::Form::kAcTable);
  named.Add({"same", {1}, 1});
  named.Add({"same", {2}, 1});
  named.Remove(1);
  ASSERT_EQ(named.entries().size(), 1u);
  EXPECT_EQ(named.entries()[0].data, Bytes{1});
}

TEST(AcEntryForm, ChecksInTheDialogsOrder) {
  struct Case {
    AcEntryForm form;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"", "zz1", "q"}, "AC name error!(length should between 1-128)"},
      {{std::string(129, 'a'), "00", "1"}, "AC name error!(length should between 1-128)"},
      {{"a", "", "q"}, "AC value error!(length should be 0-512 Hex characters)"},
      {{"a", "abc", "q"}, "AC value's length should be even number!"},
      {{"a", "zz", "q"}, "AC value error,should be hex data:'0-9','a-f' or 'A-F'!"},
      {{"a", "0a", "1g"}, "ECM ID should be 0-9,a-f or A-F!"},
  };
  for (const Case& c : cases) {
    const auto parsed = c.form.Parse();
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.message;
    EXPECT_EQ(std::get<std::string>(parsed), c.message);
  }
  const auto ok = AcEntryForm{"Gold", "0aFF", "1f"}.Parse();
  ASSERT_TRUE(std::holds_alternative<AcEntry>(ok));
  EXPECT_EQ(std::get<AcEntry>(ok), (AcEntry{"Gold", {0x0A, 0xFF}, 0x1F}));
}

}  // namespace
