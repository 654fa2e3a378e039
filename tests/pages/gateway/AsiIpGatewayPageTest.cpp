/*
 * Tests the ASI-to-IP gateway page against the GatewayFixtures settings block. Read binds the page
 * and answers its read. Each test then edits rows, checks the write that Set sends, or feeds a
 * status reply.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "../framework/PageFixture.h"
#include "GatewayFixtures.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/Casi2ip.h"

namespace {

using V = Casi2ip;
namespace F = GatewayFixtures;

class AsiIpGatewayPageTest : public PageFixture {
 protected:
  AsiIpGatewayPageTest() : PageFixture(0x5124, "asi-ip") {}

  // Binding sends 0x58 with a 20 s wait; once that read is answered, the page is idle and has sent
  // 0x02.
  std::unique_ptr<V> Read() {
    auto page = Bound<V>(0);
    EXPECT_EQ(LastSent(0x58), Bytes{});
    EXPECT_EQ(page->waitLimitMs(), 20000);
    Reply(*page, 0x58, F::AsiIpBlock());
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(LastSent(0x02), Bytes{});
    return page;
  }
  Bytes Set(V& page) {
    Click(page, V::kSetButton);
    return LastSent(0x59);
  }
};

TEST_F(AsiIpGatewayPageTest, ChannelsFillTheirRowsAndAnUneditedSetSendsThemBack) {
  auto page = Read();
  EXPECT_EQ(Text(*page, V::kDestinationIp + 1), "239.0.0.2");
  EXPECT_EQ(Text(*page, V::kPort + 7), "1007");
  EXPECT_EQ(Text(*page, V::kMacEdit), "00-1a-2b-3c-4d-5e");
  EXPECT_EQ(Text(*page, V::kSourcePort), "6000");
  EXPECT_FALSE(Shown(*page, V::kGatewayIp));
  Bytes expected = F::AsiIpBlock();
  // An unedited Set sends the block back with only byte 0 cleared.
  expected[0] = 0;
  EXPECT_EQ(Set(*page), expected);

  // "Enable" of Channel-2 and Channel-3: record bytes 6 (block bytes 130 and 254).
  Check(*page, V::kEnable + 1, true);
  Check(*page, V::kEnable + 2, false);
  Type(*page, V::kPort + 7, "65535");
  const Bytes out = Set(*page);
  // After the leading byte, each channel takes 124 bytes, so Channel-2 starts at 125 and its byte
  // 6 is 131. Port 65535 of the eighth channel is FF FF at 1 + 7*124 + 4 and the byte after it.
  EXPECT_EQ(out[1 + 130], 1);
  EXPECT_EQ(out[1 + 254], 0);
  EXPECT_EQ(out[1 + 7 * 124 + 4], 0xFF);
  EXPECT_EQ(out[1 + 7 * 124 + 5], 0xFF);
}

TEST_F(AsiIpGatewayPageTest, BadEntriesAreRefusedAndNothingIsSent) {
  auto page = Read();
  const struct {
    int id;
    const char* text;
    QString message;
  } cases[] = {
      {V::kPort + 2, "65536", "Channel-3: Port range should be between 0-65535!"},
      {V::kSourcePort, "70000", "Source Port: Port range should be between 0-65535!"},
      {V::kDestinationIp + 4, "239.0.0", "Channel-5: Destination IP must be between 0.0.0.0 and 255.255.255.255."},
      {V::kMaskIp, "", "Subnet Mask must be between 0.0.0.0 and 255.255.255.255."},
      {V::kMacEdit, "00:1a:2b-3c:4d:5e", "MAC error,please input correct MAC address!"},
  };
  // Each bad entry is put back after its refusal, so the next case fails only on its own field.
  for (const auto& c : cases) {
    const QString before = Text(*page, c.id);
    Type(*page, c.id, QString::fromLatin1(c.text));
    ExpectRefused(*page, V::kSetButton, c.message);
    Type(*page, c.id, before);
  }
}

TEST_F(AsiIpGatewayPageTest, AutoGenerateMakesTheMacFromTheClock) {
  auto page = Read();
  page->setMacClock([] { return MacClockTime{3, 4, 5, 6, 7}; });
  Click(*page, V::kAutoGenerateButton);
  const Bytes out = Set(*page);
  // Clock fields 3 to 7 follow a 00 byte, giving the MAC 00-03-04-05-06-07 at bytes 21-26 of the
  // write.
  EXPECT_EQ(Bytes(out.begin() + 21, out.begin() + 27), (Bytes{0x00, 0x03, 0x04, 0x05, 0x06, 0x07}));
}

TEST_F(AsiIpGatewayPageTest, StatusLightsEachChannelFromItsBit) {
  auto page = Read();
  Bytes status(33, 0);
  // Bit n of byte 0 lights channel n, so 0x81 lights 0 and 7. Channel 7's bitrate sits at 1 + 4*7,
  // and 12345 shows as 12.345.
  status[0] = 0x81;
  Put(status, 1 + 4 * 7, 12345, 4);
  Reply(*page, 0x40, status);
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(page->controlAs<StatusIndicator>(V::kLockLamp + n)->isOn(), n == 0 || n == 7) << n;
  EXPECT_EQ(page->controlAs<QLabel>(V::kBitrate + 7)->text(), "12.345");
  // A 32-byte reply is one short of 33, so lamp 1 stays off even though every bit is set.
  Reply(*page, 0x40, Bytes(32, 0xFF));  // short: ignored
  EXPECT_FALSE(page->controlAs<StatusIndicator>(V::kLockLamp + 1)->isOn());
}

}  // namespace
