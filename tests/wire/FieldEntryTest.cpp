/*
 * Checks that two ways of entering a field agree: ParseFieldEntry, as a page uses it, and
 * WireRecord::SetText, as the command-line tool uses it. The checks run over a five-field layout
 * built from kFields and kLayout. They also pin one refusal wording from RangeRefusalText, shared
 * by CheckFieldEntry, and show that ApplyFieldEntry and SetFieldEntry leave the record unchanged
 * when they refuse. A last test covers MAC text: formatting, strict parsing, and generation from
 * an injected clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "wire/FieldEntry.h"
#include "wire/MacText.h"
#include "wire/WireRecord.h"

namespace {

constexpr NamedValue kModes[] = {{0, "off"}, {1, "auto"}, {2, "manual"}};
// A scaled field stores the entry times ten to the power of its decimals, so "474.25" MHz with
// three decimals is stored as 474250. Level "0.5" with one decimal is stored as 5, exactly its
// minimum. Port gives no format or maximum, yet the expectations below show it taking 0..65535 as
// a two-byte field. Mode gives no width and takes its bounds from kModes.
constexpr WireField kFields[] = {
    {.name = "frequency", .label = "Output frequency", .offset = 0, .width = 4, .format = FieldFormat::kScaled,
     .decimals = 3, .unit = "MHz", .maximum = 99999999},
    {.name = "level", .label = "Level", .offset = 4, .width = 2, .format = FieldFormat::kScaled, .decimals = 1,
     .unit = "dB", .minimum = 5, .maximum = 300},
    {.name = "port", .label = "Port", .offset = 6, .width = 2},
    {.name = "pid", .label = "PID", .offset = 8, .width = 2, .format = FieldFormat::kHex, .maximum = 0x1FFF},
    {.name = "mode", .label = "Mode", .offset = 10, .format = FieldFormat::kList, .values = kModes},
};
// A size of 11 covers offsets 0 through 10, with mode in the last byte.
constexpr WireLayout kLayout{.name = "Entry", .size = 11, .minimumLength = 11, .fields = kFields};

// FindField's result is dereferenced unchecked, so only names that appear in kFields may be
// passed.
const WireField& Field(std::string_view name) { return *kLayout.FindField(name); }

// What a page refuses, the command-line tool's `page set` refuses, and the
// other way round; a page's refusal always reads the same.
TEST(FieldEntry, PagesAcceptAndRefuseWhatTheCommandLineToolDoes) {
  struct Case {
    const char* field;
    const char* text;
  };
  // Entries are refused for several reasons: "12.51" has a digit beyond level's one decimal,
  // "123456" exceeds the frequency maximum, "99999999999999999999" overflows, and "0x10" is not
  // plain decimal for port.
  const Case cases[] = {
      {"frequency", "474"},    {"frequency", "474.25"},  {"frequency", ".5"},      {"frequency", "474."},
      {"frequency", "abc"},    {"frequency", "474.2.5"}, {"frequency", "-474"},    {"frequency", "+474"},
      {"frequency", ""},       {"frequency", "."},       {"frequency", "474,25"},  {"frequency", "474.2509"},
      {"frequency", "123456"}, {"frequency", "1e3"},     {"level", "0.4"},         {"level", "0.5"},
      {"frequency", "474.2500"}, {"level", "12.50"},     {"level", "12.51"},
      {"level", "30.1"},       {"level", "12.55"},       {"port", "65535"},        {"port", "65536"},
      {"port", "12a"},         {"port", "0x10"},         {"port", "-1"},           {"port", "99999999999999999999"},
      {"pid", "1fff"},         {"pid", "0x1FFF"},        {"pid", "2000"},          {"pid", "1g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.text);
    const WireField& field = Field(c.field);
    std::uint32_t value = 0;
    const FieldResult page = ParseFieldEntry(field, c.text, value);
    // A fresh record for each case, so no earlier SetText can affect the comparison.
    WireRecord record(kLayout);
    const FieldResult tool = record.SetText(c.field, c.text);
    EXPECT_EQ(bool(page), bool(tool)) << tool.message;
    if (page) {
      EXPECT_EQ(value, record.Get(field));
    } else {
      // A refusal carries the range text whether the entry failed on syntax or on range.
      EXPECT_EQ(page.message, RangeRefusalText(field));
    }
  }
}

TEST(FieldEntry, OneWordingForEveryRefusal) {
  // Bounds print in the field's own style: scaled fields use their decimals (99999999 prints as
  // 99999.999, minimum 5 as 0.5), hex fields use 0x, and list fields show the first and last
  // listed names.
  EXPECT_EQ(RangeRefusalText(Field("frequency")), "Output frequency must be between 0.000 and 99999.999.");
  EXPECT_EQ(RangeRefusalText(Field("level")), "Level must be between 0.5 and 30.0.");
  EXPECT_EQ(RangeRefusalText(Field("port")), "Port must be between 0 and 65535.");
  EXPECT_EQ(RangeRefusalText(Field("pid")), "PID must be between 0x0 and 0x1FFF.");
  EXPECT_EQ(RangeRefusalText(Field("mode")), "Mode must be between off and manual.");
  EXPECT_EQ(CheckFieldEntry(Field("port"), 70000).message, "Port must be between 0 and 65535.");
  EXPECT_TRUE(CheckFieldEntry(Field("port"), 65535));
}

TEST(FieldEntry, ZerosPastTheDecimalsAreExactOtherDigitsThereAreRefusedNeverCut) {
  struct Case {
    const char* text;
    bool accepted;
    std::uint32_t value;
  };
  // Zeros past the three decimals are exact ("474.2500" gives 474250). Any other digit there is
  // refused, never truncated, and surrounding spaces are accepted.
  const Case cases[] = {{"474.2509", false, 0},    {"474.2500", true, 474250}, {"474.25", true, 474250},
                        {" 474 ", true, 474000},   {"474.25x9", false, 0},     {"474.2.5", false, 0},
                        {"abc", false, 0},         {"474.25000000000000000000001", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t value = 0;
    const FieldResult r = ParseFieldEntry(Field("frequency"), c.text, value);
    EXPECT_EQ(bool(r), c.accepted) << r.message;
    if (c.accepted) {
      EXPECT_EQ(value, c.value);
    }
  }
  WireRecord record(kLayout);
  EXPECT_FALSE(ApplyFieldEntry(record, Field("port"), "abc"));
  EXPECT_EQ(record.Get(Field("port")), 0u);  // a refusal leaves the record as it was
  // SetFieldEntry takes the stored integer, not text, so level's minimum is 5 tenths: 4 is refused
  // and 5 accepted.
  EXPECT_FALSE(SetFieldEntry(record, Field("level"), 4));
  EXPECT_TRUE(SetFieldEntry(record, Field("level"), 5));
}

TEST(MacText, FormatStrictParseAndGenerationFromAClock) {
  const MacAddress mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  // Formatting gives lowercase hex joined by hyphens, while parsing accepts colons or hyphens in
  // either case.
  EXPECT_EQ(FormatMac(mac), "00-1a-2b-3c-4d-5e");
  for (const char* good : {"00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E"}) {
    const auto parsed = ParseMac(good);
    ASSERT_TRUE(parsed) << good;
    EXPECT_EQ(*parsed, mac);
  }
  // Refused forms include: no separators, a short last group, a trailing separator, mixed
  // separators, dots, a non-hex digit, a space, and empty text.
  for (const char* bad : {"001a2b3c4d5e", "00-1a-2b-3c-4d-5", "00-1a-2b-3c-4d-5e-", "00:1a-2b:3c-4d:5e",
                          "00.1a.2b.3c.4d.5e", "0g-1a-2b-3c-4d-5e", "00-1a-2b-3c-4d- 5", ""})
    EXPECT_FALSE(ParseMac(bad)) << bad;

  // Each clock field appears as two decimal digits after a leading "00", so 12, 31, 23, 59, 58
  // gives "00-12-31-23-59-58", and single digits are zero-padded.
  const MacClock clock = [] { return MacClockTime{12, 31, 23, 59, 58}; };
  const std::string generated = GenerateMacText(clock);
  EXPECT_EQ(generated, "00-12-31-23-59-58");
  // Read back, the decimal digits become the bytes as written.
  const auto back = ParseMac(generated);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (MacAddress{0x00, 0x12, 0x31, 0x23, 0x59, 0x58}));
  EXPECT_EQ(GenerateMacText([] { return MacClockTime{1, 2, 3, 4, 5}; }), "00-01-02-03-04-05");
}

}  // namespace
