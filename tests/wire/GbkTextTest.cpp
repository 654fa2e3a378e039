#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "wire/GbkText.h"

namespace {

using namespace std::string_literals;

// U+4E2D U+6587 ("Chinese text"): E4 B8 AD E6 96 87 in UTF-8, D6 D0 CE C4 in GBK.
const std::string kUtf8Words = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kGbkWords = "\xD6\xD0\xCE\xC4";

TEST(GbkText, StrictRefusesWhatDoesNotConvertLenientReplacesIt) {
  struct Case {
    std::string input;
    TextEncoding to, from;
    std::optional<std::string> strict;
    std::string lenient;
  };
  const Case cases[] = {
      {kGbkWords, TextEncoding::kUtf8, TextEncoding::kGbk, kUtf8Words, kUtf8Words},
      {kUtf8Words, TextEncoding::kGbk, TextEncoding::kUtf8, kGbkWords, kGbkWords},
      {"", TextEncoding::kGbk, TextEncoding::kUtf8, "", ""},
      // 0xFF is no GBK lead byte; a lead byte at the very end has no second byte.
      {"A\xFF" "B", TextEncoding::kUtf8, TextEncoding::kGbk, std::nullopt, "A?B"},
      {"A\xD6", TextEncoding::kUtf8, TextEncoding::kGbk, std::nullopt, "A?"},
      // A character beyond GBK costs one "?", not one per UTF-8 byte.
      {"\xF0\x9F\x98\x80" "A", TextEncoding::kGbk, TextEncoding::kUtf8, std::nullopt, "?A"},
      {"\xC3" "A", TextEncoding::kGbk, TextEncoding::kUtf8, std::nullopt, "?A"},  // broken UTF-8
      {"\x00\x41\x4E\x2D"s, TextEncoding::kGbk, TextEncoding::kUcs2Be, "A\xD6\xD0", "A\xD6\xD0"},
      {"\xF0\x9F\x98\x80" "A", TextEncoding::kUcs2Be, TextEncoding::kUtf8, std::nullopt, "\x00?\x00" "A"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertText(c.input, c.to, c.from, ConversionMode::kStrict), c.strict) << c.input;
    EXPECT_EQ(ConvertText(c.input, c.to, c.from, ConversionMode::kLenient), c.lenient) << c.input;
  }
  EXPECT_EQ(GbkToUtf8(kGbkWords), kUtf8Words);
  EXPECT_EQ(Utf8ToGbk(kUtf8Words + "ok"), kGbkWords + "ok");
  EXPECT_EQ(StrictGbkToUtf8("\xFF"), std::nullopt);
  EXPECT_EQ(StrictUtf8ToGbk(kUtf8Words), kGbkWords);
}

TEST(GbkText, AFailedConversionLeavesNothingBehindForTheNext) {
  // Converters are kept open between calls: a refusal halfway through a
  // character must not spoil the next conversion in the same direction.
  EXPECT_EQ(StrictGbkToUtf8("\xD6"), std::nullopt);
  EXPECT_EQ(StrictGbkToUtf8(kGbkWords), kUtf8Words);
  std::optional<std::string> onOtherThread;
  std::thread([&] { onOtherThread = StrictGbkToUtf8(kGbkWords); }).join();
  EXPECT_EQ(onOtherThread, kUtf8Words);
}

TEST(GbkText, LongTextConvertsWhole) {
  std::string gbk;
  for (int i = 0; i < 500; ++i) gbk += kGbkWords;
  const auto utf8 = StrictGbkToUtf8(gbk);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->size(), 500 * kUtf8Words.size());
  EXPECT_EQ(StrictUtf8ToGbk(*utf8), gbk);
}

TEST(GbkText, Utf8Validity) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain", true},
      {kUtf8Words, true},
      {"\xF0\x9F\x98\x80", true},
      {kGbkWords, false},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE4\xB8", false},          // cut off
      {"\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

}  // namespace
