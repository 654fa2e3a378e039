/*
 * Pins down the text helpers: hex digit, pair, byte and nibble parsers in lenient, checked and
 * prefix forms, and decimal parsers for leading numbers. It also covers fixed-point parsers for
 * thousandths, frequency in kHz and attenuation in tenths. Display formatters, three-digit dotted
 * IP text, and DVB name decoding and encoding to and from GBK complete the set. Several helpers
 * report through an int code, and each test starts its out-value at a marker so it can see exactly
 * what a refusal writes.
 */
#include <gtest/gtest.h>

#include "wire/ValueText.h"

namespace {

struct HexCase {
  const char* text;
  std::uint32_t value;
};

// A non-hex character counts as 0 instead of failing, so 'x','A' gives 0x0A. HexTextToByte reads
// at most two characters ("3e9" gives 0x3E), and a lone digit becomes the low nibble.
TEST(HexText, DigitsPairsAndSingleBytes) {
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
  EXPECT_EQ(HexDigitValue(' '), 0);
  EXPECT_EQ(HexPairToByte('1', 'f'), 0x1F);
  EXPECT_EQ(HexPairToByte('x', 'A'), 0x0A);
  EXPECT_EQ(HexTextToByte(""), 0);
  EXPECT_EQ(HexTextToByte("c"), 0x0C);
  EXPECT_EQ(HexTextToByte("3e9"), 0x3E);
}

TEST(HexText, ParseHexValueShiftsPairsFromTheLeft) {
  // Up to eight digits are accepted, while nine give 0. A non-hex digit counts as zero, so "1g"
  // gives 0x10.
  const HexCase cases[] = {
      {"1FFF", 0x1FFF}, {"abc", 0xABC},       {"", 0},         {"123456789", 0},
      {"1", 0x1},       {"12345678", 0x12345678}, {"ffffffff", 0xFFFFFFFF}, {"1g", 0x10},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHexValue(c.text), c.value) << c.text;
}

TEST(HexText, NibbleParsersStopAtTheirWidth) {
  // Unlike ParseHexValue, the nibble parsers keep the first digits that fit instead of returning
  // 0: eight for ParseHexNibbles, four for ParseHex16.
  const HexCase nibbles[] = {{"1fff", 0x1FFF}, {"123456789", 0x12345678}, {"", 0}, {"z1", 0x01}};
  for (const auto& c : nibbles) EXPECT_EQ(ParseHexNibbles(c.text), c.value) << c.text;
  const HexCase sixteen[] = {{"1fff", 0x1FFF}, {"12345", 0x1234}, {"", 0}, {"FfFf", 0xFFFF}, {"1x", 0x10}};
  for (const auto& c : sixteen) EXPECT_EQ(ParseHex16(c.text), c.value) << c.text;
}

TEST(HexText, CheckedAndPrefixForms) {
  struct Case {
    const char* text;
    int checkedResult;
    std::uint16_t checkedValue;
    int prefixResult;
    std::uint16_t prefixValue;
  };
  // The checked form returns 1 only for hex-only text; it reads four digits at most, and empty
  // text counts as 0. On any other character it returns 0 and writes 0. The prefix form keeps the
  // leading digits and stops at the first other character ("0100 " gives 0x100), but returns 0
  // when no digit leads.
  const Case cases[] = {
      {"1fff", 1, 0x1FFF, 1, 0x1FFF}, {"12345", 1, 0x1234, 1, 0x1234}, {"1fz", 0, 0, 1, 0x1F},
      {"z1", 0, 0, 0, 0},             {"", 1, 0, 0, 0},                {"0100 ", 0, 0, 1, 0x100},
  };
  for (const auto& c : cases) {
    std::uint16_t v = 0xBEEF;
    EXPECT_EQ(ParseHex16Checked(c.text, v), c.checkedResult) << c.text;
    EXPECT_EQ(v, c.checkedValue) << c.text;
    v = 0xBEEF;
    EXPECT_EQ(ParseHexPrefix(c.text, v), c.prefixResult) << c.text;
    EXPECT_EQ(v, c.prefixValue) << c.text;
  }
}

TEST(HexText, BytesBothWays) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;
  };
  // An odd digit count pads the first byte on the left ("abc" gives 0x0A 0xBC). The out vector is
  // replaced rather than appended to, and the return value is the byte count.
  const Case cases[] = {{"1abc", {0x1A, 0xBC}}, {"abc", {0x0A, 0xBC}}, {"a", {0x0A}}, {"", {}}, {"00ff10", {0, 0xFF, 0x10}}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out{9, 9, 9};
    EXPECT_EQ(HexTextToBytes(c.text, out), c.bytes.size()) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x0F, 0xFF};
  // Each byte prints as two lowercase digits.
  EXPECT_EQ(BytesToHexText(bytes, 4), "00ab0fff");
  EXPECT_EQ(BytesToHexText(bytes, 0), "");
}

TEST(HexText, CharacterClasses) {
  // Empty text passes both checks, while a 0x prefix, a space or a sign fails them.
  EXPECT_TRUE(IsHexText(""));
  EXPECT_TRUE(IsHexText("09afAF"));
  EXPECT_FALSE(IsHexText("0x1"));
  EXPECT_FALSE(IsHexText("1 2"));
  EXPECT_TRUE(IsDecimalText(""));
  EXPECT_TRUE(IsDecimalText("0123456789"));
  EXPECT_FALSE(IsDecimalText("12a"));
  EXPECT_FALSE(IsDecimalText("-1"));
}

TEST(DecimalText, LeadingNumbers) {
  struct Case {
    const char* text;
    std::int64_t leading;
    std::int64_t fromFirstDigit;
  };
  // LeadingNumber skips spaces, takes one optional sign and stops at the first non-digit, giving 0
  // when no digit comes first. NumberFromFirstDigit jumps to the first digit anywhere and ignores
  // signs, so "-7" gives 7 and "ch 12 of 3" gives 12.
  const Case cases[] = {
      {"  42abc", 42, 42}, {"-7", -7, 7}, {"+5x", 5, 5}, {"abc", 0, 0}, {"ch 12 of 3", 0, 12}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.leading) << c.text;
    EXPECT_EQ(NumberFromFirstDigit(c.text), c.fromFirstDigit) << c.text;
  }
  // Absurdly long digit strings saturate instead of overflowing.
  EXPECT_GT(LeadingNumber("99999999999999999999999999"), 0);
}

TEST(DecimalText, ParseThousandths) {
  struct Case {
    const char* text;
    std::uint64_t value;
  };
  // The integer part is multiplied by 1000, and up to three fraction digits are padded on the
  // right ("6.9" gives 6900). Further digits are dropped ("6.87549" gives 6875). A leading point
  // gives 0, and no range is checked ("70000" gives 70000000).
  const Case cases[] = {{"6.875", 6875}, {"6.9", 6900}, {"6", 6000},     {"6.87549", 6875},
                        {".5", 0},       {"6.", 6000},  {"", 0},         {"12.05", 12050},
                        {"70000", 70000000}};
  for (const auto& c : cases) EXPECT_EQ(ParseThousandths(c.text), c.value) << c.text;
}

TEST(DecimalText, ParseFrequencyKhz) {
  struct Case {
    const char* text;
    int result;
    std::uint32_t khz;  // checked only when accepted
  };
  // Code 1 accepts. An integer part that is too long or negative gives -2 when there is no point
  // and -1 when there is. Unlike ParseFieldEntry, digits past three decimals are dropped
  // ("47.2509" gives 47250). Empty text and ".5" both give 0 kHz.
  const Case cases[] = {
      {"47", 1, 47000},       {"47.25", 1, 47250},   {"47.2509", 1, 47250}, {"474", 1, 474000},
      {"474.25", 1, 474250},  {"123456", -2, 0},     {"123456.5", -1, 0},   {".5", 1, 0},
      {"99999.999", 1, 99999999}, {"-474", -2, 0},   {"-4.5", -1, 0},       {"", 1, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t khz = 777;
    EXPECT_EQ(ParseFrequencyKhz(c.text, khz), c.result) << c.text;
    if (c.result == 1) EXPECT_EQ(khz, c.khz) << c.text;
    else EXPECT_EQ(khz, 777u) << c.text << ": a refusal sets no value";
    EXPECT_EQ(ParseFrequencyValue(c.text), c.result == 1 ? c.khz : 0u) << c.text;
  }
}

TEST(DecimalText, ParseThousandthsCheckedShowsTheFrequencyMessage) {
  struct Case {
    const char* text;
    std::uint32_t value;
    bool refused;
  };
  const Case cases[] = {{"474.25", 474250, false}, {"123456", 0, true}, {"123456.5", 0, true}, {"6.875", 6875, false}};
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    // refused starts at the opposite of the expected result, so the call must write it. A refusal
    // shows the message once through the callback and returns 0.
    bool refused = !c.refused;
    EXPECT_EQ(ParseThousandthsChecked(c.text, refused, [&](std::string_view m) { shown.emplace_back(m); }), c.value)
        << c.text;
    EXPECT_EQ(refused, c.refused) << c.text;
    EXPECT_EQ(shown, c.refused ? std::vector<std::string>{"Frequency error,over maximum!"} : std::vector<std::string>{})
        << c.text;
  }
}

TEST(DecimalText, ParseAttenuation) {
  struct Case {
    const char* text;
    int result;
    std::uint64_t tenths;
  };
  // Only a fraction of 0 or 5 tenths is accepted; "12.3" and a bare trailing point give -2. A
  // comma, a space or a sign gives -1.
  const Case cases[] = {{"12.5", 1, 125}, {"12", 1, 120},  {"12.50", 1, 125}, {"12.3", -2, 0}, {"12.", -2, 0},
                        {"12,5", -1, 0},  {"1 2", -1, 0},  {"0.0", 1, 0},     {"30", 1, 300},  {"-1", -1, 0}};
  for (const auto& c : cases) {
    std::uint64_t tenths = 777;
    EXPECT_EQ(ParseAttenuation(c.text, tenths), c.result) << c.text;
    EXPECT_EQ(tenths, c.result == 1 ? c.tenths : 777u) << c.text;
  }
}

TEST(DecimalText, DisplayFormats) {
  // Always three decimals, zero-padded, so 5 prints as "0.005".
  EXPECT_EQ(FormatThousandths(474250), "474.250");
  EXPECT_EQ(FormatThousandths(6875), "6.875");
  EXPECT_EQ(FormatThousandths(5), "0.005");
  EXPECT_EQ(FormatTenths(125), "12.5");
  EXPECT_EQ(FormatTenths(0), "0.0");
}

TEST(DottedIpText, ParseAndFormat) {
  std::array<std::uint8_t, 4> ip{};
  // Reads four three-digit decimal groups at fixed places and never checks the separators. Text
  // shorter than that is refused before anything is written, while a group over 255 stops the
  // parse after the earlier groups are stored.
  EXPECT_EQ(ParseDottedIp3("192.168.000.008", ip), 0);
  EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{192, 168, 0, 8}));
  EXPECT_EQ(FormatDottedIp3(ip), "192.168.000.008");

  // Separators are not looked at.
  EXPECT_EQ(ParseDottedIp3("010x020x030x040", ip), 0);
  EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{10, 20, 30, 40}));

  ip = {9, 9, 9, 9};
  EXPECT_EQ(ParseDottedIp3("192.168.000.256", ip), -1);
  EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{192, 168, 0, 9})) << "bytes before the bad field are written";

  ip = {9, 9, 9, 9};
  EXPECT_EQ(ParseDottedIp3("10.0.0.1", ip), -1) << "short text is refused, not read past";
  EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(std::uint8_t(v));
  return out;
}

TEST(DvbText, DecodeWideAndPlainNames) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::size_t length;
    int result;
    std::string text;
  };
  // A leading 0x10 or 0x11 marks two-byte characters, high byte first. They convert to GBK, stop
  // at a zero character or an odd tail byte, and return 1. A leading 0x05 or plain letters copy as
  // they are and return 0. Length 0 reads up to the first zero, and a length past the buffer is
  // cut to the bytes there.
  const Case cases[] = {
      {Bytes({0x11, 0x00, 0x41, 0x00, 0x42}), 5, 1, "AB"},
      {Bytes({0x10, 0x00, 0x41, 0x00, 0x00, 0x00, 0x43}), 7, 1, "A"},  // ends at a zero character
      {Bytes({0x11, 0x4E, 0x2D, 0x65, 0x87}), 5, 1, "\xD6\xD0\xCE\xC4"},  // U+4E2D U+6587 in GBK
      {Bytes({0x11, 0x00, 0x41, 0x00}), 4, 1, "A"},                      // odd tail byte ignored
      {Bytes({'C', 'C', 'T', 'V', 0, 'x'}), 0, 0, "CCTV"},              // length 0: up to the zero
      {Bytes({0x05, 'A', 'B'}), 3, 0, "\x05" "AB"},
      {Bytes({'A', 'B'}), 99, 0, "AB"},                                  // length cut to the bytes there
  };
  for (const auto& c : cases) {
    std::string text = "old";
    EXPECT_EQ(DecodeDvbText(c.bytes, c.length, text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST(DvbText, WideNamesStopAtSixtyFourCharacters) {
  std::vector<std::uint8_t> bytes{0x11};
  // 70 wide characters go in and only 64 come out.
  for (int i = 0; i < 70; ++i) bytes.insert(bytes.end(), {0x00, 'a'});
  std::string text;
  ASSERT_EQ(DecodeDvbText(bytes, bytes.size(), text), 1);
  EXPECT_EQ(text, std::string(64, 'a'));
}

TEST(DvbText, FlagVariantKeepsTheTablePrefix) {
  const auto bytes = Bytes({0x05, 'N', 'T', 'V'});
  std::string text;
  // With the flag set, a 0x05-prefixed name stays plain with its prefix kept, while wide names
  // decode as before.
  EXPECT_EQ(DecodeDvbText(bytes, 4, text, true), 0);
  EXPECT_EQ(text, "\x05NTV");
  EXPECT_EQ(DecodeDvbText(Bytes({0x11, 0x00, 0x41}), 3, text, true), 1);
  EXPECT_EQ(text, "A");
}

TEST(DvbText, EncodeWritesTableByteCharactersAndZero) {
  std::vector<std::uint8_t> out{0xAA};
  // The encoder appends rather than clearing: the table byte, two bytes per character (high
  // first), and a two-byte zero. For "AB" that is 1 + 4 + 2 = 7 bytes.
  EXPECT_EQ(EncodeDvbText(u"AB", out), 7u);
  EXPECT_EQ(out, Bytes({0xAA, 0x11, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00}));

  out.clear();
  EXPECT_EQ(EncodeDvbTextUtf8("\xE4\xB8\xAD" "A", out), 7u);  // U+4E2D "A"
  EXPECT_EQ(out, Bytes({0x11, 0x4E, 0x2D, 0x00, 0x41, 0x00, 0x00}));

  out.clear();
  // A code point beyond 16 bits becomes a single '?' character.
  EncodeDvbTextUtf8("\xF0\x9F\x98\x80" "A", out);  // beyond 16 bits: one "?"
  EXPECT_EQ(out, Bytes({0x11, 0x00, '?', 0x00, 'A', 0x00, 0x00}));

  // Round trip through the decoder.
  std::string gbk;
  ASSERT_EQ(DecodeDvbText(out, out.size(), gbk), 1);
  EXPECT_EQ(gbk, "?A");
}

TEST(DvbText, CodePageBridges) {
  EXPECT_EQ(GbkToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
  // ASCII passes through unchanged.
  EXPECT_EQ(Utf8ToGbk("ok"), "ok");
}

TEST(DvbText, TrimmedLength) {
  const std::uint8_t field[8] = {'A', 0, 'B', 0, 0, 0, 0, 0};
  // Only trailing zero bytes are dropped, so the inner zero in 'A',0,'B' stays and the length is
  // 3.
  EXPECT_EQ(TrimmedLength(field, 8), 3u);
  const std::uint8_t empty[4] = {};
  EXPECT_EQ(TrimmedLength(empty, 4), 0u);
  const std::uint8_t full[2] = {'x', 'y'};
  EXPECT_EQ(TrimmedLength(full, 2), 2u);
}

}  // namespace
