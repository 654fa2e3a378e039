/*
 * Checks the password hashing helpers and the title strings. Hashes are Argon2id strings salted on
 * every call, verification accepts only the exact password against the whole hash string, and the
 * hash test tells such strings from plain, Base64 and other Argon2 variant values. A last test
 * pins the main window, login dialog and version line texts.
 */
#include "model/PasswordHash.h"

#include <gtest/gtest.h>

#include "model/ApplicationInfo.h"

TEST(PasswordHash, VerifiesItsOwnPasswordOnly) {
  const std::string hash = HashPassword("korbu");
  ASSERT_FALSE(hash.empty());
  EXPECT_TRUE(IsPasswordHash(hash));
  EXPECT_TRUE(hash.starts_with("$argon2id$"));
  EXPECT_TRUE(VerifyPassword(hash, "korbu"));
  // Case, a trailing space, a prefix and the empty string each fail, so only a byte-exact match
  // verifies.
  for (const char* wrong : {"Korbu", "korbu ", "korb", ""}) EXPECT_FALSE(VerifyPassword(hash, wrong)) << wrong;
}

TEST(PasswordHash, SaltsEveryHash) {
  const std::string first = HashPassword("same"), second = HashPassword("same");
  // Two hashes of one password differ, so each call mixes in its own salt, yet each still
  // verifies.
  EXPECT_NE(first, second);
  EXPECT_TRUE(VerifyPassword(first, "same"));
  EXPECT_TRUE(VerifyPassword(second, "same"));
}

TEST(PasswordHash, HashStringIsLongerThanSixtyFourBytesAndCountsWhole) {
  const std::string hash = HashPassword("a password of thirty-two chars!!");
  ASSERT_GT(hash.size(), 64u);
  EXPECT_TRUE(VerifyPassword(hash, "a password of thirty-two chars!!"));
  // A hash cut to 64 bytes must fail, so anything storing it has to keep the whole string.
  EXPECT_FALSE(VerifyPassword(hash.substr(0, 64), "a password of thirty-two chars!!"));
}

TEST(PasswordHash, TellsHashesFromOtherValues) {
  struct Case {
    const char* value;
    bool isHash;
  } cases[] = {
      {"$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$aGFzaA", true},
      {"a29yYnU=", false},  // an old Base64 password
      {"korbu", false},
      {"", false},
      {"$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA", false},
  };
  // Only the argon2id form counts: the argon2i string in the table is refused like plain text.
  for (const Case& c : cases) EXPECT_EQ(IsPasswordHash(c.value), c.isHash) << c.value;
  // A stored value that is not a hash never verifies, and a malformed argon2id string fails
  // instead of matching.
  EXPECT_FALSE(VerifyPassword("a29yYnU=", "korbu"));
  EXPECT_FALSE(VerifyPassword("$argon2id$broken", "korbu"));
}

TEST(ApplicationInfo, TitlesCarryProductLineAndVersion) {
  EXPECT_EQ(MainWindowTitle(), "Solmaran(Version:5.49)");
  EXPECT_EQ(LoginDialogTitle(), "Solmaran-Login(Version:5.49)");
  EXPECT_EQ(VersionLine(), "Version:5.49");
}
