/*
 * Tests the STB parts that need no page. CIniFile's section lookup, in-place editing and save/load
 * are covered, along with StbKeys' conversion between key names and bytes of key index and delay
 * units. StbSettings' round trips through a key-map file and through the public block and two part
 * blocks the device keeps are checked too. Sample() is the shared known input; its individual rows
 * are listed out of order, and both round trips must return them sorted by STB number.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pages/stb/CIniFile.h"
#include "pages/stb/StbBlocks.h"
#include "pages/stb/StbKeys.h"
#include "pages/stb/StbSettings.h"

namespace {

namespace B = StbBlocks;
namespace K = StbKeys;
using Bytes = std::vector<std::uint8_t>;

TEST(CIniFile, ReadsTheFirstSectionAndKeyTrimmedAndEmptyIsNotFound) {
  CIniFile ini;
  // Only the first [KeyMap] counts, so Down is not found and Up stays 00ff12 rather than 999999;
  // section names and values are trimmed, section names match by case, an empty value reads as not
  // found, and CRLF line ends are accepted.
  ini.SetText("[ KeyMap ]\r\n Up = 00ff12 \nEmpty=\n[Public]\nCMD=Up,Ok\n[KeyMap]\nDown=111111\nUp=999999\n");
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"KeyMap", "Up", "00ff12"},  {"KeyMap", "Empty", std::nullopt}, {"KeyMap", "Down", std::nullopt},
      {"Public", "CMD", "Up,Ok"},  {"Public", "Up", std::nullopt},    {"keymap", "Up", std::nullopt},
      {"Missing", "Up", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(CIniFile, WritesReplaceInsertInTheSectionOrAppend) {
  CIniFile ini;
  ini.SetText("[A]\nx=1\n\n[B]\ny=2");
  ini.WriteString("A", "x", "3");
  ini.WriteString("A", "z", "4");
  ini.WriteInt("C", "n", -5);
  // An existing key is replaced in place, and a new key goes at the end of its section, after the
  // blank line and before the next header. A missing section is appended, and the text gains a
  // final newline.
  EXPECT_EQ(ini.Text(), "[A]\nx=3\n\nz=4\n[B]\ny=2\n[C]\nn=-5\n");
}

TEST(CIniFile, SavesThroughATemporaryFileAndLoadsBack) {
  TempDir dir;
  CIniFile ini(dir.File("keys.ir"));
  std::string error;
  EXPECT_FALSE(ini.Load(&error));  // missing
  ini.WriteString("Public", "CMD", "Menu");
  ASSERT_TRUE(ini.Save(&error)) << error;
  CIniFile back(dir.File("keys.ir"));
  ASSERT_TRUE(back.Load(&error)) << error;
  EXPECT_EQ(back.ReadString("Public", "CMD"), "Menu");
  CIniFile directory(dir.path().string());
  // Load fails both on a missing file and on a path that names a directory.
  EXPECT_FALSE(directory.Load(&error));
}

TEST(StbKeys, SequencesEndAtZeroOrTheFieldAndUnknownIndexesRoundTrip) {
  // Bytes come in pairs of key index and delay units, and the sequence stops at a zero index, so 9
  // and 5 after the zero are ignored.
  EXPECT_EQ(K::SequenceNames(Bytes{6, 2, 13, 1, 0, 9, 5, 1}), (std::vector<std::string>{"Menu", "1"}));
  EXPECT_EQ(K::SequenceNames(Bytes{5, 1, 30, 1}), (std::vector<std::string>{"Ok", "#30"}));  // ends at its field
  std::string error;
  // 250 ms key delay, 50 ms number-key delay: Menu 06 02, 1 0D 01 (at least 1), #30 kept.
  EXPECT_EQ(K::EncodeSequence({"Menu", "1", "#30"}, 250, 50, 48, &error), (Bytes{6, 2, 13, 1, 30, 2}));
  EXPECT_FALSE(K::EncodeSequence({"Menu", "Power"}, 250, 50, 48, &error));
  EXPECT_EQ(error, "\"Power\" is not a key.");
  // Twenty-three keys against a limit of 22 are refused with the limit in the message.
  EXPECT_FALSE(K::EncodeSequence(std::vector<std::string>(23, "Ok"), 250, 50, 22, &error));
  EXPECT_EQ(error, "A sequence holds at most 22 keys.");
  // The largest key delay, 25599, gives 255, the largest value one delay byte can hold.
  EXPECT_EQ(K::DelayUnits(5, 25599, 0), 255);
  EXPECT_EQ(K::SplitNames(""), std::vector<std::string>{});
  // "#n" names must be digits only with n at least 1.
  EXPECT_FALSE(K::IndexOf("#0"));
  EXPECT_FALSE(K::IndexOf("#1x"));
}

StbSettings Sample() {
  StbSettings s;
  // Key codes are indexed from zero while sequence bytes are one higher: keyCodes[0] is Up, byte
  // 1, and keyCodes[12] is "1", byte 13.
  s.keyCodes[0] = 0x00FF12;  // Up
  s.keyCodes[12] = 0xABCDEF;  // 1
  s.powerOnDelay = 30;
  s.keyDelay = 250;
  s.numberDelay = 50;
  s.publicNames = {"Menu", "1", "Ok"};
  s.individual = {{40, {"Up", "9"}}, {1, {"Exit"}}};
  return s;
}

TEST(StbSettings, KeyMapFileIsWrittenAsTheDeviceToolsExpectAndReadsBack) {
  TempDir dir;
  CIniFile out(dir.File("map.ir"));
  Sample().WriteTo(out);
  std::string error;
  ASSERT_TRUE(out.Save(&error)) << error;
  const Bytes written = ReadBytes(dir.File("map.ir"));
  // Codes are written as six lowercase hex digits, only for the keys Sample sets; the delays go
  // under [KeyMap], sequences are joined with commas, and each individual row becomes STBn under
  // [Separate].
  const std::string expected =
      "[KeyMap]\nUp=00ff12\n1=abcdef\nPowerOnDelay=30\nKeyDelay=250\nNumDelay=50\n"
      "[Public]\nCMD=Menu,1,Ok\n[Separate]\nSTB40=Up,9\nSTB1=Exit\n";
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);

  CIniFile in(dir.File("map.ir"));
  ASSERT_TRUE(in.Load(&error));
  const auto back = StbSettings::ReadFrom(in, &error);
  ASSERT_TRUE(back) << error;
  StbSettings sorted = Sample();
  sorted.individual = {{1, {"Exit"}}, {40, {"Up", "9"}}};  // rows come back by STB number
  EXPECT_EQ(*back, sorted);
}

TEST(StbSettings, FaultsInAFileAreRefusedNamingThem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[KeyMap]\nUp=00ff1\n", "Key code of Up must be 6 hexadecimal digits."},
      {"[KeyMap]\nOk=00fg12\n", "Key code of Ok must be 6 hexadecimal digits."},
      {"[KeyMap]\nKeyDelay=30000\n", "KeyDelay must be between 0 and 25599."},
      {"[KeyMap]\nPowerOnDelay=-1\n", "PowerOnDelay must be between 0 and 65535."},
      {"[Public]\nCMD=Up,Power\n", "CMD: \"Power\" is not a key."},
      {"[Separate]\nSTB64=Up,,Ok\n", "STB64: \"\" is not a key."},
  };
  for (const Case& c : cases) {
    CIniFile ini;
    ini.SetText(c.text);
    std::string error;
    EXPECT_FALSE(StbSettings::ReadFrom(ini, &error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
  // The Ok and the 48 more that follow make 49 keys, one over the limit.
  std::string longSequence = "[Public]\nCMD=Ok";
  for (int i = 0; i < 48; ++i) longSequence += ",Ok";
  CIniFile ini;
  ini.SetText(longSequence);
  std::string error;
  EXPECT_FALSE(StbSettings::ReadFrom(ini, &error));
  EXPECT_EQ(error, "CMD: A sequence holds at most 48 keys.");
}

TEST(StbSettings, BlocksCarryCodesDelaysAndSequencesWhereTheDeviceKeepsThem) {
  std::string error;
  const auto block = Sample().PublicBlock(&error);
  ASSERT_TRUE(block) << error;
  const Bytes bytes = block->Encode();
  ASSERT_EQ(bytes.size(), 196u);
  // Each key index owns four bytes of code, low byte first, so index 12 starts at byte 48.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x12, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(Bytes(bytes.begin() + 48, bytes.begin() + 52), (Bytes{0xEF, 0xCD, 0xAB, 0x00}));
  // Bytes 94 to 99 hold the power-on, key and number delays as 16-bit little-endian values, and
  // the public sequence follows from 100: a 250 ms key delay gives 2 units and a 50 ms number
  // delay gives 1.
  EXPECT_EQ(Bytes(bytes.begin() + 94, bytes.begin() + 106), (Bytes{30, 0, 250, 0, 50, 0, 6, 2, 13, 1, 5, 2}));

  const auto part1 = Sample().Part(1, &error);
  const auto part2 = Sample().Part(2, &error);
  ASSERT_TRUE(part1 && part2) << error;
  const Bytes p1 = part1->Encode();
  const Bytes p2 = part2->Encode();
  // 1409 is 1 + 32 * 44: a part number byte, then 44 bytes per STB row, so STB 40 sits at row 7 of
  // part 2.
  ASSERT_EQ(p2.size(), 1409u);
  EXPECT_EQ(p1[0], 1);
  EXPECT_EQ(Bytes(p1.begin() + 1, p1.begin() + 3), (Bytes{7, 2}));  // STB 1: Exit
  EXPECT_EQ(p2[0], 2);
  // Up is byte 1 with the key delay of 2, and 9 is byte 21 with the number delay of 1.
  EXPECT_EQ(Bytes(p2.begin() + 1 + 44 * 7, p2.begin() + 5 + 44 * 7), (Bytes{1, 2, 21, 1}));  // STB 40 in part 2

  const StbSettings back = StbSettings::FromBlocks(*block, part1, part2);
  StbSettings sorted = Sample();
  sorted.individual = {{1, {"Exit"}}, {40, {"Up", "9"}}};
  EXPECT_EQ(back, sorted);

  StbSettings slow = Sample();
  slow.keyDelay = 30000;  // would not fit the delay byte
  EXPECT_FALSE(slow.PublicBlock(&error));
  EXPECT_EQ(error, "Key Delay must be between 0 and 25599.");
  // Exactly six hex digits are needed; five are refused.
  EXPECT_EQ(StbSettings::ParseKeyCode("00ff12"), 0xFF12u);
  EXPECT_FALSE(StbSettings::ParseKeyCode("0ff12"));
}

}  // namespace
