/*
 * Tests the encoder IP output page against a fake page host. Bound creates the page for a
 * parameter and device type code, shows it and binds a device, and that binding sends the read.
 * Reply feeds the page a link frame as if the device answered. Set clicks the page's Set button,
 * and the tests then inspect the outgoing payload or the refusal message recorded in services.
 * Records builds the read payload through WireRecord with IpOutputRecord's layout, so each
 * expected write is derived from the same bytes the page was given.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/encoder/CEncoderIPOutView.h"
#include "pages/encoder/IpOutputRecord.h"
#include "wire/WireRecord.h"

namespace {

using V = CEncoderIPOutView;
using Bytes = std::vector<std::uint8_t>;

// `count` records: destination 239.1.1.n:1000+n enabled, gateway as the text
// "192.168.001.001" with other bytes in the binary field, reserved 0x5A.
Bytes Records(int count) {
  WireRecord r(IpOutputRecord::RecordsLayout());
  for (int i = 0; i < 8; ++i) {
    const std::string p = "records[" + std::to_string(i) + "].";
    r.SetText(p + "destination", "239.1.1." + std::to_string(i + 1));
    r.SetText(p + "port", std::to_string(1000 + i));
    r.SetText(p + "enable", "1");
    r.SetText(p + "reserved", "5a5a5a");
  }
  r.SetText("records[0].local", "192.168.1.50");
  r.SetText("records[0].gatewayText", "192.168.001.001");
  r.SetText("records[0].gateway", "10.0.0.1");
  r.SetText("records[0].maskText", "255.255.255.000");
  r.SetText("records[0].mask", "255.255.255.0");
  r.SetText("records[0].mac", "00-11-22-33-44-55");
  r.SetText("records[0].sourcePort", "5000");
  Bytes b(r.bytes().begin(), r.bytes().end());
  // The layout holds eight records, so resizing to count records pads every record past the eighth
  // with 0x77. With kSize at 159, Records(20) is 3,180 bytes.
  b.resize(std::size_t(count) * IpOutputRecord::kSize, 0x77);
  return b;
}

class IpOutViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }
  std::unique_ptr<V> Bound(int parameter, std::uint16_t type) {
    device = std::make_shared<DeviceNode>();
    device->typeCode = type;
    device->liveness = 3;
    auto page = std::make_unique<V>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(V& page, std::uint8_t command, const Bytes& payload) {
    // BuildLinkFrame appends a CRC, and the last kCrcSize bytes are dropped before the frame is
    // wrapped in a ReplyView, so the page receives the frame without them.
    auto frame = BuildLinkFrame(device->typeCode, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  void Set(V& page) { page.controlAs<QPushButton>(CSingleRecordView::kSetButtonId)->click(); }
  std::string LastMessage() const {
    return services.prompts.messages().isEmpty() ? std::string() : services.prompts.messages().back().toStdString();
  }

  FakePageServices services;
  DevicePtr device;
};

TEST_F(IpOutViewTest, RecordsUpToTheVariantGatewayFromTextAndHiddenDestinationsKept) {
  auto page = Bound(81, 0x1302);
  // Binding alone issues the read: the last sent command is already 0x58 before any reply arrives.
  EXPECT_EQ(services.sent.back().command, 0x58);
  Reply(*page, 0x58, Records(20));  // 3,180 bytes: the eight the variant has
  // The gateway edit shows the text field with its leading zeros dropped, not the binary field
  // that was set to 10.0.0.1.
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kGatewayEdit)->text(), "192.168.1.1");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kDestinationPort + 7)->text(), "1007");
  EXPECT_TRUE(page->controlAs<QRadioButton>(V::kMptsRadio)->isChecked());
  // With MPTS chosen only the first destination is visible, yet the hidden destinations must still
  // go back as read.
  EXPECT_FALSE(page->control(V::kDestinationIp + 1)->isVisibleTo(page.get()));
  Set(*page);
  EXPECT_TRUE(LastMessage().empty()) << LastMessage();
  const Bytes& out = services.sent.back().payload;
  // Only the eight records the variant has are written, even though twenty were read.
  ASSERT_EQ(out.size(), 8u * 159u);
  const Bytes in = Records(8);
  // Unchanged but for the gateway, now written the same both ways.
  Bytes expected = in;
  const Bytes gateway = {0xC0, 0xA8, 0x01, 0x01};
  std::copy(gateway.begin(), gateway.end(), expected.begin() + 148);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string text = "239.1.1." + std::to_string(i + 1);
    // Each record's 32-byte destination field is expected to hold its text followed by zeros.
    std::fill(expected.begin() + std::ptrdiff_t(i * 159), expected.begin() + std::ptrdiff_t(i * 159 + 32), 0);
    std::copy(text.begin(), text.end(), expected.begin() + std::ptrdiff_t(i * 159));
  }
  const std::string local = "192.168.1.50";
  // The local address text is expected again at offset 102 of record 0.
  std::copy(local.begin(), local.end(), expected.begin() + 102);
  EXPECT_EQ(out, expected);
}

TEST_F(IpOutViewTest, RefusalsNameTheirField) {
  auto page = Bound(82, 0x1808);
  Reply(*page, 0x58, Records(8));
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  // Each case puts one bad value in a field and expects the named message with no new send. It
  // then restores the field, so the next case fails only on its own value.
  for (const Case& c : {Case{V::kSourcePortEdit, "65536", "Source Port:Value range should be between 0-65535"},
                        Case{V::kMacEdit, "001a2b3c4d5e", "MAC error,please input correct MAC address!"},
                        Case{V::kDestinationPort + 5, "70000", "Port-6:Port:Value range should be between 0-65535"}}) {
    SCOPED_TRACE(c.text);
    auto* edit = page->controlAs<QLineEdit>(c.id);
    const QString before = edit->text();
    edit->setText(c.text);
    const std::size_t sent = services.sent.size();
    Set(*page);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(services.sent.size(), sent);
    edit->setText(before);
  }
  // A colon-separated MAC is accepted, unlike the unseparated one refused above.
  page->controlAs<QLineEdit>(V::kMacEdit)->setText("00:1a:2b:3c:4d:5e");
  // Choosing SPTS makes all eight destinations visible, the eighth included.
  page->controlAs<QRadioButton>(V::kSptsRadio)->click();
  EXPECT_TRUE(page->control(V::kDestinationIp + 7)->isVisibleTo(page.get()));
  Set(*page);
  const Bytes& out = services.sent.back().payload;
  ASSERT_EQ(out.size(), 8u * 159u);
  // Offset 138 starts record 0's MAC, so its second byte is 0x1A. Offset 147 holds the stream
  // mode, which is 1 after the SPTS click.
  EXPECT_EQ(out[138 + 1], 0x1A);
  EXPECT_EQ(out[147], 1);
}

TEST_F(IpOutViewTest, StreamModeGoesBackAsReadWithoutTheChoice) {
  auto page = Bound(85, 0x4208);
  Bytes in = Records(8);
  in[147] = 7;  // not a mode this page shows
  Reply(*page, 0x58, in);
  // An unknown mode hides the MPTS/SPTS choice instead of selecting a radio.
  EXPECT_FALSE(page->control(V::kMptsRadio)->isVisibleTo(page.get()));
  Set(*page);
  // With no choice shown, the mode byte goes back unchanged.
  EXPECT_EQ(services.sent.back().payload[147], 7);
}

}  // namespace
