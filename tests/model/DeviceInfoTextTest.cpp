/*
 * Checks the text formatting of device version words and identification codes.
 */
#include "model/DeviceInfoText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DeviceInfoText, VersionsPadOnlyMinorsBelowSixteen) {
  struct Case {
    std::uint8_t major, minor;
    const char* text;
  } cases[] = {{1, 5, "1.05"}, {2, 0x10, "2.10"}, {0, 0, "0.00"}, {0x1a, 0x0f, "1a.0f"}, {0xff, 0xff, "ff.ff"}};
  // The minor part always gets two lowercase hex digits and the major only as many as it needs, so
  // 1 and 5 give "1.05".
  for (const auto& c : cases) EXPECT_EQ(FormatVersionText(c.major, c.minor), c.text);
  // Reply bytes 01 05 02 10: software from bytes 0/1, hardware from bytes 2/3.
  EXPECT_EQ(FormatSoftwareVersion(0x01050210), "1.05");
  EXPECT_EQ(FormatHardwareVersion(0x01050210), "2.10");
}

TEST(DeviceInfoText, IdentificationCodeIsLowerCaseHexLastByteFirst) {
  const std::vector<std::uint8_t> code = {0x01, 0xAB, 0x0C};
  // The bytes are reversed before hex encoding, so 01 AB 0C reads "0cab01"; an empty code gives
  // empty text.
  EXPECT_EQ(FormatIdentificationCode(code), "0cab01");
  EXPECT_EQ(FormatIdentificationCode({}), "");
}

}  // namespace
