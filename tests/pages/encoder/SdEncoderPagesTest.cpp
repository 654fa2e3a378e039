/*
 * Tests the SD encoder's video, audio and system pages. Bound builds each page for a parameter,
 * shows it and binds it to a device of type 0x1102, unless a test replaces the device first. Reply
 * answers a command with a payload wrapped in a link frame, Type fills an edit and ClickSet
 * presses the Set button. The tests then check the payload sent and the last prompt message. Each
 * write is expected to equal the read payload with only the edited bytes changed, so bytes the
 * page does not show, or cannot map to a list entry, go back as read.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/encoder/CEncoderAudioView.h"
#include "pages/encoder/CEncoderSystemView.h"
#include "pages/encoder/CEncoderVideoView.h"
#include "pages/framework/ListCombo.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

DevicePtr Device(std::uint16_t type) {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = "sd encoder";
  d->typeCode = type;
  d->liveness = 3;
  return d;
}

class SdEncoderPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  // The trailing kCrcSize bytes that BuildLinkFrame appends are removed before the frame reaches
  // DeliverReply.
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload) {
    auto frame = BuildLinkFrame(device->typeCode, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  static void Type(CFormTemplateView& page, int id, const QString& text) { page.controlAs<QLineEdit>(id)->setText(text); }
  void ClickSet(CFormTemplateView& page) { page.controlAs<QPushButton>(CSdEncoderBlockView::kSetButton)->click(); }
  std::string LastMessage() const {
    return services.prompts.messages().isEmpty() ? std::string() : services.prompts.messages().back().toStdString();
  }

  FakePageServices services;
  // This is the default device. Tests that need another type assign device before calling Bound,
  // since Bound binds whatever device holds.
  DevicePtr device = Device(0x1102);
};

TEST_F(SdEncoderPagesTest, VideoOfAChannelKeepsOutOfListValuesAndTheSignedHue) {
  using V = CEncoderVideoView;
  auto page = Bound<V>(2);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x60);
  // For parameter 2 the read carries the single channel byte 1.
  EXPECT_EQ(services.sent[0].payload, Bytes{1});
  // The read wait is expected to start above 19,000 ms.
  EXPECT_GT(page->remainingWait().count(), 19000);
  // The bytes default to 0x33, so any byte the page rewrites wrongly shows up in the comparison
  // below.
  Bytes reply(26, 0x33);
  reply[0] = 1;      // channel
  reply[1 + 7] = 0xFB;  // hue -5
  reply[1 + 12] = 9;    // picture size beyond the list
  reply[1 + 13] = 0;    // MPEG-2: GOP and picture size shown
  reply[1 + 1] = 2;
  Reply(*page, 0x60, reply);
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kHueEdit)->text(), "-5");
  // The out-of-list value 9 selects nothing rather than a wrong entry.
  EXPECT_EQ(page->controlAs<ListCombo>(V::kPictureSizeCombo)->currentIndex(), -1);
  EXPECT_EQ(page->controlAs<ListCombo>(V::kVideoModeCombo)->currentText(), "PAL");
  // With byte 13 at 0 the profile combo is hidden.
  EXPECT_FALSE(page->control(V::kProfileCombo)->isVisibleTo(page.get()));

  // 128 is one above the signed byte range and is refused, while -128, the lowest value, passes
  // further down.
  Type(*page, V::kHueEdit, "128");
  ClickSet(*page);
  EXPECT_EQ(LastMessage(), "Hue must be between -128 and 127.");
  Type(*page, V::kHueEdit, "-128");
  Type(*page, V::kBrightnessEdit, "256");
  ClickSet(*page);
  EXPECT_EQ(LastMessage(), "Brightness must be between 0 and 255.");
  Type(*page, V::kBrightnessEdit, "200");
  ClickSet(*page);
  // Only hue and brightness differ from the read. -128 goes out as the two's-complement byte 0x80,
  // and both the out-of-list picture size 9 and the 0x33 fill are kept.
  Bytes expected = reply;
  expected[1 + 7] = 0x80;
  expected[1 + 4] = 200;
  EXPECT_EQ(services.sent.back().command, 0x61);
  EXPECT_EQ(services.sent.back().payload, expected);
}

TEST_F(SdEncoderPagesTest, AudioOfTheSingleChannelEncoderHasNoChannelByte) {
  device = Device(0x1101);
  auto page = Bound<CEncoderAudioView>(0);
  // Parameter 0 on this device type reads with an empty payload, so the reply bytes start with the
  // settings themselves.
  EXPECT_TRUE(services.sent.back().payload.empty());
  Bytes reply(16, 0);
  reply[3] = 7;  // audio mode beyond the list: sent back as read
  Reply(*page, 0x62, reply);
  // Bitrate index 3 is written to byte 2, and the out-of-list audio mode 7 in byte 3 is kept.
  page->controlAs<ListCombo>(CEncoderAudioView::kBitrateCombo)->setCurrentIndex(3);
  ClickSet(*page);
  Bytes expected = reply;
  expected[2] = 3;
  EXPECT_EQ(services.sent.back().command, 0x63);
  EXPECT_EQ(services.sent.back().payload, expected);
}

TEST_F(SdEncoderPagesTest, SystemChainsTheTransportBlockAndKeepsItsOtherBytes) {
  using S = CEncoderSystemView;
  device = Device(0x1101);
  auto page = Bound<S>(0);
  // Binding reads the system block with 0x64 first.
  EXPECT_EQ(services.sent.back().command, 0x64);
  Bytes system(90, 0);
  system[0] = 0xA0;  // 4000 kbit/s
  // Low byte first: 0xA0 + 0x0F × 256 = 4000.
  system[1] = 0x0F;
  system[4] = 0x00;  // PMT 0x100
  system[5] = 0x01;
  system[6] = 0x01;
  system[7] = 0x01;
  system[8] = 0x02;
  system[9] = 0x01;
  system[10] = 0x01;
  system[11] = 0x01;
  system[13] = 1;
  Reply(*page, 0x64, system);
  // The system reply chains a read of the transport block with 0x33, and the page stays busy until
  // that block arrives.
  EXPECT_EQ(services.sent.back().command, 0x33);
  EXPECT_TRUE(page->isBusy());
  Bytes transport(134, 0x77);
  transport[0] = 0x01;
  transport[1] = 0x00;
  Reply(*page, 0x33, transport);
  EXPECT_FALSE(page->isBusy());
  // Transport bytes 0 and 1 hold the TS ID low byte first, so 0x0001 shows as 1.
  EXPECT_EQ(page->controlAs<QLineEdit>(S::kTsIdEdit)->text().toStdString(), "1");

  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  // No refusal changes the sent count. PID and TS ID fields are read as hex, so 2000 means 0x2000,
  // which is above 0x1FFF.
  for (const Case& c : {Case{S::kAudioPidEdit, "2000", "Audio PID:0XValue range should be between 0-0X1FFF"},
                        Case{S::kVideoPidEdit, "123456789", "Video PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
                        Case{S::kPmtPidEdit, "xyz", "PMT PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
                        Case{S::kTsIdEdit, "g1", "TS ID should be 0-9,a-f or A-F!"},
                        Case{S::kIpInsertEdit, "65536", "IP Insert must be between 0 and 65535."},
                        Case{S::kTotalBitrateEdit, "199", "Total Bitrate must be between 200 and 15000."}}) {
    SCOPED_TRACE(c.text);
    const QString before = page->controlAs<QLineEdit>(c.id)->text();
    Type(*page, c.id, c.text);
    const std::size_t sent = services.sent.size();
    ClickSet(*page);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(services.sent.size(), sent);
    Type(*page, c.id, before);
  }
  // 0x1FFF is the top of the audio PID range. It goes to bytes 8 and 9 low byte first, as 0xFF
  // 0x1F.
  Type(*page, S::kAudioPidEdit, "1fff");
  // The TS ID "2a" is hex and ends up as 0x2A in transport byte 0.
  Type(*page, S::kTsIdEdit, "2a");
  ClickSet(*page);
  Bytes expected = system;
  expected[8] = 0xFF;
  expected[9] = 0x1F;
  EXPECT_EQ(services.sent.back().command, 0x65);
  EXPECT_EQ(services.sent.back().payload, expected);
  // The transport write 0x34 is sent only after the system write is answered, and the page stays
  // busy until 0x34 is answered too.
  Reply(*page, 0x65, {});
  // The transport block goes after, its unshown bytes as read.
  Bytes transportOut = transport;
  transportOut[0] = 0x2A;
  EXPECT_EQ(services.sent.back().command, 0x34);
  EXPECT_EQ(services.sent.back().payload, transportOut);
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x34, {});
  EXPECT_FALSE(page->isBusy());
}

}  // namespace
