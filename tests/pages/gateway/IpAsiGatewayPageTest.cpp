/*
 * Drives the IP-ASI gateway page through PageFixture. Binding the page sends an empty 0x58 read;
 * the reply fills the controls and is followed by an empty 0x02 version request. Pressing Set
 * sends the edited block as 0x59, and 0x40 replies drive the lock lamps and bitrate labels. Each
 * test starts from an IpAsiBlock fixture, so the expected bytes are the fixture's with only the
 * edited fields changed.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "../framework/PageFixture.h"
#include "GatewayFixtures.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/CIPGateWayView1.h"

namespace {

using V = CIPGateWayView1;
namespace F = GatewayFixtures;

class IpAsiGatewayPageTest : public PageFixture {
 protected:
  IpAsiGatewayPageTest() : PageFixture(0x5104, "ip-asi") {}

  // Each test goes through this helper, so every test checks the empty read request, the end of
  // the busy state and the version request that follows.
  std::unique_ptr<V> Read(const Bytes& block) {
    auto page = Bound<V>(0);
    EXPECT_EQ(LastSent(0x58), Bytes{});
    Reply(*page, 0x58, block);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(LastSent(0x02), Bytes{});  // the versions follow every read
    return page;
  }
  Bytes Set(V& page) {
    // The helper returns the payload of the last 0x59 command, so a refused Set would return an
    // earlier or empty payload.
    Click(page, V::kSetButton);
    return LastSent(0x59);
  }
  static QString Label(V& page, int id) { return page.controlAs<QLabel>(id)->text(); }
};

TEST_F(IpAsiGatewayPageTest, UneditedSetSendsTheBlockAsReadMacIncluded) {
  // Both forms are checked, so the bytes that one form hides still go back untouched.
  for (const std::uint8_t form : {0, 1}) {
    const Bytes block = F::IpAsiBlock(form, true);
    auto page = Read(block);
    EXPECT_EQ(Text(*page, V::kDestinationIp), "239.1.1.1");
    EXPECT_EQ(Text(*page, V::kGatewayIp), "192.168.1.1");
    EXPECT_EQ(Text(*page, V::kMacEdit), "00-1a-2b-3c-4d-5e");
    // The fixture's filler and MAC bytes 82-87 go back unchanged.
    EXPECT_EQ(Set(*page), block) << int(form);
  }
}

TEST_F(IpAsiGatewayPageTest, TheFormFollowsBytes94And97) {
  struct Case {
    std::uint8_t form;
    bool second;
    bool input, input2, destination, mode;
  };
  // Form 0 shows the destination and its enable but not the mode. The input and second input show
  // only when byte 97 is set. Form 1 with a second input shows the input and the mode but hides
  // the destination and the second input.
  const Case cases[] = {
      {0, false, false, false, true, false},
      {0, true, true, true, true, false},
      {1, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    auto page = Read(F::IpAsiBlock(c.form, c.second));
    EXPECT_EQ(Shown(*page, V::kInputIp), c.input) << int(c.form) << c.second;
    EXPECT_EQ(Shown(*page, V::kInput2Ip), c.input2) << int(c.form) << c.second;
    EXPECT_EQ(Shown(*page, V::kDestinationIp), c.destination) << int(c.form) << c.second;
    EXPECT_EQ(Shown(*page, V::kOutputEnable), c.destination) << int(c.form) << c.second;
    EXPECT_EQ(Shown(*page, V::kModeCombo), c.mode) << int(c.form) << c.second;
    EXPECT_TRUE(Shown(*page, V::kInputPort));
  }
}

TEST_F(IpAsiGatewayPageTest, EditsLandInTheirBytesAndModeOnlyInTheInputForm) {
  auto page = Read(F::IpAsiBlock(1, false));
  Type(*page, V::kInputIp, "239.002.003.004");
  Type(*page, V::kInputPort, "65535");
  Type(*page, V::kGatewayIp, "10.0.0.1");
  Combo(*page, V::kModeCombo)->setWireValue(0u);
  Combo(*page, V::kProtocolCombo)->setWireValue(0u);
  Bytes out = Set(*page);
  EXPECT_EQ(Bytes(out.begin() + 7, out.begin() + 13), (Bytes{239, 2, 3, 4, 0xFF, 0xFF}));
  EXPECT_EQ(std::string(out.begin() + 18, out.begin() + 26), "10.0.0.1");
  EXPECT_EQ(out[26], 0);
  EXPECT_EQ(out[30], 0xEE);  // after the old text's zero: as read
  // Bytes 90 and 91 hold the mode and protocol, both set to 0 in the input form.
  EXPECT_EQ(out[90], 0);
  EXPECT_EQ(out[91], 0);

  // Outside the input form the mode and protocol go back as read.
  page = Read(F::IpAsiBlock(0, false));
  Combo(*page, V::kModeCombo)->setWireValue(0u);
  out = Set(*page);
  EXPECT_EQ(out[90], 1);
  // Unchecking the output enable writes 0 to byte 6.
  Check(*page, V::kOutputEnable, false);
  EXPECT_EQ(Set(*page)[6], 0);
}

TEST_F(IpAsiGatewayPageTest, BadEntriesAreRefusedAndNothingIsSent) {
  auto page = Read(F::IpAsiBlock(0, true));
  const struct {
    int id;
    const char* text;
    QString message;
  } cases[] = {
      {V::kDestinationPort, "70000", "Port range should be between 0-65535!"},
      {V::kInputPort, "12a", "Port range should be between 0-65535!"},
      {V::kInput2Port, "", "Port range should be between 0-65535!"},
      {V::kDestinationIp, "10.1", "Destination IP must be between 0.0.0.0 and 255.255.255.255."},
      {V::kMaskIp, "255.255.255.0x1", "Subnet Mask must be between 0.0.0.0 and 255.255.255.255."},
      {V::kMacEdit, "00-1a-2b-3c-4d", "MAC error,please input correct MAC address!"},
      {V::kMacEdit, "001a2b3c4d5e11111", "MAC error,please input correct MAC address!"},
  };
  for (const auto& c : cases) {
    const QString before = Text(*page, c.id);
    Type(*page, c.id, QString::fromLatin1(c.text));
    ExpectRefused(*page, V::kSetButton, c.message);
    // Restoring the field keeps each case to a single bad entry, so the expected message is the
    // one that field raises.
    Type(*page, c.id, before);
  }
}

TEST_F(IpAsiGatewayPageTest, AnUnreadableGatewayTextShowsEmptyAndGoesBackAsRead) {
  Bytes block = F::IpAsiBlock(0, false);
  // "gw.local" is no strict address, so the edit stays empty, yet Set does not overwrite the
  // stored text.
  F::Text(block, 18, "gw.local");
  block[26] = 0;
  auto page = Read(block);
  EXPECT_EQ(Text(*page, V::kGatewayIp), "");
  EXPECT_EQ(Set(*page), block);
}

TEST_F(IpAsiGatewayPageTest, TheMacChangesOnlyOnAutoGenerate) {
  auto page = Read(F::IpAsiBlock(0, false));
  page->setMacClock([] { return MacClockTime{12, 31, 23, 59, 58}; });
  // A typed MAC with colons is accepted; its last byte lands at 87.
  Type(*page, V::kMacEdit, "02:00:00:00:00:09");
  EXPECT_EQ(Bytes(Set(*page)).at(87), 0x09);
  Click(*page, V::kAutoGenerateButton);
  // Each of the five clock values becomes one byte whose hex digits are its decimal digits, after
  // a leading 00.
  EXPECT_EQ(Text(*page, V::kMacEdit), "00-12-31-23-59-58");
  const Bytes out = Set(*page);
  EXPECT_EQ(Bytes(out.begin() + 82, out.begin() + 88), (Bytes{0x00, 0x12, 0x31, 0x23, 0x59, 0x58}));
}

TEST_F(IpAsiGatewayPageTest, StatusShowsLocksBitratesAndExtremesSinceGet) {
  auto page = Read(F::IpAsiBlock(0, false));
  auto* asiLamp = page->controlAs<StatusIndicator>(V::kAsiToIpLamp);
  auto* ipLamp = page->controlAs<StatusIndicator>(V::kIpToAsiLamp);
  EXPECT_FALSE(asiLamp->isOn());
  EXPECT_EQ(asiLamp->caption(), "ASI=>IP Unlock ");
  // The status is a lock byte, then two 4-byte values at 1 and 5, nine bytes in all.
  const auto status = [](std::uint8_t lock, std::uint32_t asi, std::uint32_t ip) {
    Bytes b(9, 0);
    b[0] = lock;
    Put(b, 1, asi, 4);
    Put(b, 5, ip, 4);
    return b;
  };
  Reply(*page, 0x40, status(0x01, 38500, 20000));
  // Lock bit 0 lights the ASI=>IP lamp; bit 1 lights the IP=>ASI lamp.
  EXPECT_TRUE(asiLamp->isOn());
  EXPECT_EQ(asiLamp->caption(), "ASI=>IP Lock ");
  EXPECT_FALSE(ipLamp->isOn());
  EXPECT_EQ(Label(*page, V::kAsiToIpBitrate), "38.500");
  EXPECT_EQ(Label(*page, V::kAsiToIpMax), "38.500");
  EXPECT_EQ(Label(*page, V::kAsiToIpMin), "38.500");
  Reply(*page, 0x40, status(0x03, 30000, 20000));
  EXPECT_TRUE(ipLamp->isOn());
  EXPECT_EQ(Label(*page, V::kAsiToIpMax), "38.500");
  // The maximum keeps the earlier 38.500 while the minimum follows the new 30.000.
  EXPECT_EQ(Label(*page, V::kAsiToIpMin), "30.000");
  // A short status changes nothing.
  Reply(*page, 0x40, Bytes(8, 0));
  EXPECT_EQ(Label(*page, V::kAsiToIpBitrate), "30.000");
  // "Get" starts the extremes over.
  Click(*page, V::kGetButton);
  Reply(*page, 0x58, F::IpAsiBlock(0, false));
  Reply(*page, 0x40, status(0x03, 35000, 21000));
  // After a fresh read the minimum restarts at 35.000, although an earlier sample was 30.000.
  EXPECT_EQ(Label(*page, V::kAsiToIpMin), "35.000");
  EXPECT_EQ(Label(*page, V::kIpToAsiMax), "21.000");
}

}  // namespace
