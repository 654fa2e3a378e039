#include <gtest/gtest.h>

#include "psi/PsiDisplayText.h"

namespace {

TEST(PsiDisplayText, NamesAsPeopleReadThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Plain", "Plain"},
      {std::string("\x11\x00\x41\x00\x42", 5), "AB"},
      {std::string("\x11\xd6\xd0\xce\xc4\x00\x00\x00\x41", 9), "\xe4\xb8\xad\xe6\x96\x87"},  // stops at the zero character
      {"\xd6\xd0\xce\xc4", "\xe4\xb8\xad\xe6\x96\x87"},  // code page 936 without a prefix
      {"\x05Name", "\\x05Name"},                        // a DVB table byte is shown, not swallowed
      {"a\\b", "a\\\\b"},
      {"\xff\xff", "\\xff\\xff"},                       // not code page 936
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(PsiNameForDisplay(raw), shown);
}

TEST(PsiDisplayText, TypedNamesBecomeTheBytesTheyShow) {
  for (const std::string& raw : {std::string("Plain"), std::string("\x05Name"), std::string("\xd6\xd0\xce\xc4"),
                                std::string("a\\b"), std::string("\xff\xff")})
    EXPECT_EQ(PsiNameFromDisplay(PsiNameForDisplay(raw)), raw);
  EXPECT_FALSE(PsiNameFromDisplay("\xf0\x9f\x98\x80").has_value());  // no code in code page 936
}

}  // namespace
