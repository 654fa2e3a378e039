/*
 * Checks how WireRecord shows each newer field format as text and parses it back: flags, IPv4,
 * MAC, zero-terminated GBK text, and a secret big-endian hex key. All tests share the 23-byte
 * layout kFormats and its fixture. Each test decodes the fixture with WireRecord::Decode, then
 * reads fields with GetText or changes them with SetText. It then checks the raw bytes through
 * bytes() or Encode, and checks refusals through the result's truth value and message. Secret
 * handling is checked through Dump, IsSecret and ReplyHexWithoutSecrets, which must keep the key's
 * value out of their text unless asked.
 */
#include <gtest/gtest.h>

#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"
#include "wire/WireSecrets.h"

namespace {

// One field of each newer format, and a secret key.
constexpr NamedValue kTables[] = {{0x01, "PAT"}, {0x02, "SDT"}, {0x04, "NIT"}};
// Fields lie end to end: tables at 0, address at 1 to 4, mac at 5 to 10, name at 11 to 18 and key
// at 19 to 22, so they fill exactly the 23 bytes of kFormats.
constexpr WireField kFields[] = {
    {.name = "tables", .label = "Tables", .offset = 0, .format = FieldFormat::kFlags, .values = kTables},
    {.name = "address", .label = "ECMG IP", .offset = 1, .width = 4, .format = FieldFormat::kIpv4},
    {.name = "mac", .label = "MAC", .offset = 5, .width = 6, .format = FieldFormat::kMac},
    {.name = "name", .label = "Name", .offset = 11, .width = 8, .format = FieldFormat::kText},
    {.name = "key", .label = "Key", .offset = 19, .width = 4, .format = FieldFormat::kHex, .order = ByteOrder::kBig,
     .secret = true},
};
constexpr WireLayout kFormats{.name = "Formats", .size = 23, .minimumLength = 23, .fields = kFields};

std::vector<std::uint8_t> Fixture() {
  // 0x43 is 0x01 | 0x02 | 0x40, so PAT and SDT are set and 0x40 matches no entry of kTables.
  return {0x43,                                // PAT, SDT and an unnamed bit 0x40
          0xC0, 0xA8, 0x01, 0x0A,              // 192.168.1.10, first octet first
          0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E,  // MAC
          0xD6, 0xD0, 0xCE, 0xC4, 0x00, 0x77, 0x77, 0x00,  // "中文" in GBK, a zero, bytes after it
          0xDE, 0xAD, 0xBE, 0xEF};
}

TEST(WireFieldFormat, DecodeShowsEachFormatAndEncodeSendsBackEveryByte) {
  const auto bytes = Fixture();
  const auto record = WireRecord::Decode(kFormats, bytes);
  ASSERT_TRUE(record);
  struct Case {
    const char* path;
    const char* text;
  };
  // Named flags come out in table order, followed by leftover bits in hex. The key still shows in
  // full through GetText, read big-endian as 0xDEADBEEF.
  const Case cases[] = {{"tables", "PAT,SDT,0x40"},
                        {"address", "192.168.1.10"},
                        {"mac", "00-1a-2b-3c-4d-5e"},
                        {"name", "中文"},
                        {"key", "0xDEADBEEF"}};
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(record->GetText(c.path, text)) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
  // Get reads the address with its first wire byte as the high byte, so 0xC0 0xA8 0x01 0x0A gives
  // 0xC0A8010A.
  EXPECT_EQ(record->Get(kFields[1]), 0xC0A8010Au);
  // Encode must return all 23 bytes as read, including the bytes after the name's zero terminator.
  EXPECT_EQ(record->Encode(), bytes);
}

TEST(WireFieldFormat, FlagsChangeOnlyTheNamedBits) {
  auto record = *WireRecord::Decode(kFormats, Fixture());
  struct Case {
    const char* text;
    std::uint8_t byte;
  };
  // Each text replaces only the named bits and keeps 0x40. "nit" matches NIT regardless of case,
  // giving 0x04 | 0x40 = 0x44. "none" and "" clear all named bits, giving 0x40. Spaces after
  // commas are allowed: "PAT, NIT" gives 0x45. Order does not matter: "SDT,PAT" gives 0x43.
  const Case cases[] = {{"nit", 0x44}, {"none", 0x40}, {"PAT, NIT", 0x45}, {"", 0x40}, {"SDT,PAT", 0x43}};
  for (const auto& c : cases) {
    ASSERT_TRUE(record.SetText("tables", c.text)) << c.text;
    EXPECT_EQ(record.bytes()[0], c.byte) << c.text << ": the unnamed bit 0x40 stays";
  }
  // Bits without a name read back from the text they are shown as.
  std::string shown;
  ASSERT_TRUE(record.GetText("tables", shown));
  EXPECT_EQ(shown, "PAT,SDT,0x40");
  // Setting 0x40 explicitly has no effect here because that bit is already held, so the byte
  // becomes 0x04 | 0x40.
  ASSERT_TRUE(record.SetText("tables", "NIT,0x40")) << "the shown form of unnamed bits is accepted";
  EXPECT_EQ(record.bytes()[0], 0x44);
  // Writing back the shown text restores 0x43, so GetText and SetText round-trip, and the refusals
  // below start from that byte.
  ASSERT_TRUE(record.SetText("tables", shown));
  EXPECT_FALSE(record.SetText("tables", "PAT,0xZZ"));
  EXPECT_FALSE(record.SetText("tables", "PAT,64")) << "a bare number is not a flag";
  const auto refused = record.SetText("tables", "PAT,CAT");
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message.find("none or any of PAT, SDT, NIT"), std::string::npos) << refused.message;
  // None of the three refused texts changed the byte.
  EXPECT_EQ(record.bytes()[0], 0x43);
}

TEST(WireFieldFormat, Ipv4TextIsStrict) {
  auto record = *WireRecord::Decode(kFormats, Fixture());
  struct Accepted {
    const char* text;
    std::array<std::uint8_t, 4> bytes;
  };
  // Each part may have up to three decimal digits, leading zeros included: "010" is ten.
  const Accepted accepted[] = {{"192.168.001.010", {192, 168, 1, 10}},
                               {"0.0.0.0", {0, 0, 0, 0}},
                               {"255.255.255.255", {255, 255, 255, 255}},
                               {"010.1.2.3", {10, 1, 2, 3}}};  // leading zeros are decimal, never octal
  for (const auto& c : accepted) {
    ASSERT_TRUE(record.SetText("address", c.text)) << c.text;
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), record.bytes().begin() + 1)) << c.text;
  }
  // Refused: too few or too many parts, a part above 255, hex, four digits, an empty part,
  // surrounding spaces, an empty text, signs, a single integer and a trailing dot.
  for (const char* text : {"192.168.1", "1.2.3.4.5", "256.1.1.1", "0x7f.0.0.1", "0001.2.3.4", "1..2.3", " 1.2.3.4",
                           "1.2.3.4 ", "", "1.2.3.-4", "+1.2.3.4", "16909060", "1.2.3.4."}) {
    const auto r = record.SetText("address", text);
    EXPECT_FALSE(r) << text;
    EXPECT_NE(r.message.find("is not an IPv4 address"), std::string::npos) << r.message;
  }
  EXPECT_EQ(record.Get(kFields[1]), 0x0A010203u) << "refusals left the last accepted address";
}

TEST(WireFieldFormat, MacTextIsSixPairsWithOneSeparator) {
  auto record = *WireRecord::Decode(kFormats, Fixture());
  // Colons or dashes and either letter case are accepted, but the address is always shown
  // lowercase with dashes.
  for (const char* text : {"00:1A:2b:3C:4d:5E", "00-1a-2b-3c-4d-5e"}) {
    ASSERT_TRUE(record.SetText("mac", text)) << text;
    std::string shown;
    record.GetText("mac", shown);
    EXPECT_EQ(shown, "00-1a-2b-3c-4d-5e") << text;
  }
  // Refused: no separators, a one-digit pair, mixed separators, a non-hex digit, a trailing
  // separator, dots, and pairs of the wrong length.
  for (const char* text : {"001a2b3c4d5e", "00-11-22-33-44-5", "00:11-22:33:44:55", "0g-11-22-33-44-55",
                           "00-11-22-33-44-55-", "00.11.22.33.44.55", "0-011-22-33-44-55"}) {
    const auto r = record.SetText("mac", text);
    EXPECT_FALSE(r) << text;
    EXPECT_NE(r.message.find("six hexadecimal pairs"), std::string::npos) << r.message;
  }
}

TEST(WireFieldFormat, TextIsGbkZeroTerminatedWithinItsLimit) {
  auto record = *WireRecord::Decode(kFormats, Fixture());
  // The name field is 8 bytes at offset 11; a shorter text is followed by zeros up to the field's
  // end.
  ASSERT_TRUE(record.SetText("name", "abc"));
  const std::vector<std::uint8_t> abc{'a', 'b', 'c', 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(abc.begin(), abc.end(), record.bytes().begin() + 11)) << "the rest is cleared";
  // Seven characters plus the terminating zero take all 8 bytes, so the last byte at offset 18
  // must be zero.
  ASSERT_TRUE(record.SetText("name", "abcdefg")) << "seven bytes and the zero fill the field";
  EXPECT_EQ(record.bytes()[18], 0);
  // Each of these needs eight or more bytes or cannot be stored; the refusals must leave "abcdefg"
  // in place.
  for (const char* text : {"abcdefgh", "中文中文", "a\xF0\x9F\x98\x80"}) {
    EXPECT_FALSE(record.SetText("name", text)) << text;
  }
  std::string shown;
  record.GetText("name", shown);
  EXPECT_EQ(shown, "abcdefg");

  auto bytes = Fixture();
  // With a zero after it, the text ends after this single byte, which is shown in hex inside angle
  // brackets.
  bytes[11] = 0xFF;  // not a GBK lead byte followed by a trail byte
  bytes[12] = 0x00;
  const auto odd = *WireRecord::Decode(kFormats, bytes);
  odd.GetText("name", shown);
  EXPECT_EQ(shown, "<ff>");
}

TEST(WireFieldFormat, SecretsStayOutOfDumpsMessagesAndHex) {
  auto record = *WireRecord::Decode(kFormats, Fixture());
  // Dump replaces the secret key's value with "(secret)", and Dump(true) shows it.
  const auto dump = record.Dump();
  EXPECT_EQ(dump.find("DEADBEEF"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(secret)"), std::string::npos) << dump;
  EXPECT_NE(record.Dump(true).find("0xDEADBEEF"), std::string::npos);
  EXPECT_TRUE(record.IsSecret("key"));
  EXPECT_FALSE(record.IsSecret("mac"));

  // A refused secret must not echo the offered text in its message.
  const auto refused = record.SetText("key", "s3cr3t-word");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message.find("s3cr3t"), std::string::npos) << refused.message;

  // The hex has two characters per byte, so the key at byte 19 starts at character 38; its 8
  // characters become asterisks, while other bytes stay lowercase hex.
  const std::string hex = ReplyHexWithoutSecrets(kFormats, Fixture());
  EXPECT_EQ(hex.substr(38), "********");
  EXPECT_EQ(hex.find("deadbeef"), std::string::npos);
  EXPECT_EQ(hex.substr(0, 10), "43c0a8010a");
}

TEST(WireFieldFormat, ValueProblemsNameTheRange) {
  // level is scaled to one decimal, so the raw maximum 200 means 20.0 dB and the raw value 201
  // means 20.1 dB.
  static constexpr NamedValue kModes[] = {{0, "off"}, {1, "on"}};
  static constexpr WireField fields[] = {
      {.name = "level", .offset = 0, .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB", .maximum = 200},
      {.name = "mode", .offset = 1, .format = FieldFormat::kList, .values = kModes},
      {.name = "port", .offset = 2, .width = 2, .minimum = 1},
  };
  constexpr WireLayout layout{.name = "Ranges", .size = 4, .minimumLength = 4, .fields = fields};
  // port is two little-endian bytes 0, 0, giving 0, which is below its minimum of 1; mode 2 has no
  // entry in kModes.
  const std::vector<std::uint8_t> bytes{201, 2, 0, 0};
  const auto record = *WireRecord::Decode(layout, bytes);
  EXPECT_EQ(record.ValueProblem("level"), "above 20.0 dB");
  EXPECT_EQ(record.ValueProblem("mode"), "not in list");
  EXPECT_EQ(record.ValueProblem("port"), "below 1");
  // Raw 200 is exactly 20.0 dB, mode 1 is "on" and port is 1, so no field reports a problem.
  const std::vector<std::uint8_t> fine{200, 1, 1, 0};
  for (const char* path : {"level", "mode", "port"})
    EXPECT_EQ(WireRecord::Decode(layout, fine)->ValueProblem(path), "") << path;
  // Dump carries the same problem text next to the value.
  EXPECT_NE(record.Dump().find("above 20.0 dB"), std::string::npos) << record.Dump();
}

}  // namespace
