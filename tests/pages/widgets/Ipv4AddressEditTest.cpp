/*
 * Checks that Ipv4AddressEdit parses only the strict dotted form, round-trips network-order bytes
 * and filters typed characters.
 */
#include <gtest/gtest.h>

#include <QValidator>

#include "QtTestApp.h"
#include "pages/framework/Ipv4AddressEdit.h"

namespace {

TEST(AddressEditWidget, ReadsOnlyTheStrictDottedForm) {
  QtTestApp();
  struct Case {
    const char* text;
    std::optional<std::uint32_t> address;
  } cases[] = {
      {"192.168.1.10", 0xC0A8010A},
      {"192.168.001.010", 0xC0A8010A},  // leading zeros are decimal, not octal
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {"", std::nullopt},
      {"10.1", std::nullopt},
      {"10.0.0", std::nullopt},
      {"1.2.3.256", std::nullopt},
      {"1.2.3.0255", std::nullopt},
      {"0x0a.0.0.1", std::nullopt},
      {"1.2.3.4.", std::nullopt},
      {"1..3.4", std::nullopt},
      {" 1.2.3.4", std::nullopt},
      {"167772161", std::nullopt},
  };
  Ipv4AddressEdit edit;
  for (const auto& c : cases) {
    edit.setText(QString::fromLatin1(c.text));  // setText bypasses the typing filter
    EXPECT_EQ(edit.address(), c.address) << c.text;
    // networkBytes must be present exactly when address() is.
    EXPECT_EQ(edit.networkBytes().has_value(), c.address.has_value()) << c.text;
  }
}

TEST(AddressEditWidget, NetworkOrderRoundTrip) {
  QtTestApp();
  Ipv4AddressEdit edit;
  // The first byte given is the leftmost number in the text, and networkBytes returns the bytes in
  // that same order.
  edit.setNetworkBytes({10, 0, 2, 254});
  EXPECT_EQ(edit.text(), "10.0.2.254");
  EXPECT_EQ(edit.networkBytes(), (std::array<std::uint8_t, 4>{10, 0, 2, 254}));
}

TEST(AddressEditWidget, TypingIsLimitedToDigitsAndDots) {
  QtTestApp();
  Ipv4AddressEdit edit;
  QString text = "10.0.0.x";
  int pos = 0;
  // A partial address may validate as Intermediate rather than Acceptable, so the digits-and-dots
  // case checks only that it is not Invalid.
  EXPECT_EQ(edit.validator()->validate(text, pos), QValidator::Invalid);
  text = "10.0.0.1";
  EXPECT_NE(edit.validator()->validate(text, pos), QValidator::Invalid);
}

}  // namespace
