/*
 * Tests CEncoderPublicView as a widget, fed by FakePageServices and by link frames built here.
 * Binding a device sends the 0x33 read; replies to 0x33, 0x34 and 0x40 are delivered straight
 * through DeliverReply. The tests check which controls fill and show for each parameter and device
 * type, the written block after edits, status lamps and bitrate extremes, the per-device switch to
 * the twelve-channel form, and the refusals of single-RF fields.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/encoder/CEncoderPublicView.h"
#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"

namespace {

using E = CEncoderPublicView;
using Bytes = std::vector<std::uint8_t>;

// SDT+NIT, CH1-CH4 multiplexed, TS ID 0x1a, network 0x10, 38.000 Mbit/s,
// working 1 day 2 h 3 min 4 s.
Bytes Block() {
  Bytes b(45, 0);
  b[0] = 0x03;
  b[1] = 0x0F;
  b[2] = 0x1A;
  b[4] = 0x10;
  // 0x9470 = 38000 thousandths (38.000), and the working time is 86400 + 7200 + 180 + 4 = 93784 s.
  b[9] = 0x70;
  b[10] = 0x94;
  const std::uint32_t seconds = 86400 + 7200 + 180 + 4;
  for (int i = 0; i < 4; ++i) b[std::size_t(13 + i)] = std::uint8_t(seconds >> (8 * i));
  return b;
}

DevicePtr Device(std::uint16_t type) {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = "encoder";
  d->typeCode = type;
  d->liveness = 3;
  return d;
}

class EncoderPublicViewTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests build any page.
  static void SetUpTestSuite() { QtTestApp(); }

  std::unique_ptr<E> Bound(int parameter, const DevicePtr& d) {
    auto page = std::make_unique<E>(services, parameter);
    page->show();
    page->BindDevice(d);
    return page;
  }
  void Reply(E& page, const DevicePtr& d, std::uint8_t command, const Bytes& payload, std::uint8_t seg = 1,
             std::uint8_t count = 1) {
    // The CRC is cut off before delivery, since DeliverReply takes the frame without it; seg
    // carries the channel count that the twelve-channel test passes as 12.
    auto frame = BuildLinkFrame(d->typeCode, command, seg, count, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(d, ReplyView(frame.data(), frame.size()));
  }
  static QString Text(E& page, int id) {
    if (auto* edit = page.controlAs<QLineEdit>(id)) return edit->text();
    return page.controlAs<QLabel>(id)->text();
  }
  static void Click(E& page, int id) { page.controlAs<QPushButton>(id)->click(); }
  static Bytes Status(std::uint8_t byte5, std::uint32_t bitrate) {
    Bytes s(7, 0);
    // Bitrate little-endian at bytes 1-4, lamp bits in byte 5.
    for (int i = 0; i < 4; ++i) s[std::size_t(1 + i)] = std::uint8_t(bitrate >> (8 * i));
    s[5] = byte5;
    return s;
  }

  FakePageServices services;
};

TEST_F(EncoderPublicViewTest, ReadFillsTheControlsAndAsksForTheVersion) {
  auto d = Device(0x1102);
  auto page = Bound(2, d);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x33);
  EXPECT_EQ(services.sent[0].payload, Bytes(8, 0));
  // Binding sends the 0x33 read with 8 zero bytes and arms a wait of more than 14000.
  EXPECT_GT(page->remainingWait().count(), 14000);
  Reply(*page, d, 0x33, Block());
  EXPECT_FALSE(page->isBusy());
  // After the read reply the page sends command 2 and is no longer busy.
  EXPECT_EQ(services.sent.back().command, 2);
  EXPECT_TRUE(page->controlAs<QCheckBox>(E::kSdtCheck)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(E::kNitCheck)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(E::kCatCheck)->isChecked());
  EXPECT_EQ(Text(*page, E::kTsIdEdit), "1a");
  EXPECT_EQ(Text(*page, E::kTotalBitrateEdit), "38.000");
  EXPECT_EQ(Text(*page, E::kWorkingText), "Working:001Day02Hour03Min.04Sec.");
  EXPECT_TRUE(page->controlAs<QCheckBox>(E::kMuxCheck + 3)->isChecked());
  EXPECT_TRUE(page->control(E::kMuxCheck + 3)->isVisibleTo(page.get()));
  EXPECT_FALSE(page->control(E::kMuxCheck + 4)->isVisibleTo(page.get()));
  EXPECT_TRUE(page->control(E::kAsi1Lamp)->isVisibleTo(page.get()));
  EXPECT_FALSE(page->control(E::kRfGroup)->isVisibleTo(page.get()));

  // An edit goes out in place; everything else as read.
  page->controlAs<QLineEdit>(E::kTotalBitrateEdit)->setText("38.5");
  page->controlAs<QCheckBox>(E::kCatCheck)->setChecked(true);
  Click(*page, 1380);
  EXPECT_TRUE(services.prompts.messages().isEmpty()) << services.prompts.messages().join("|").toStdString();
  Bytes expected = Block();
  // Adding CAT sets bit 2 (0x03 -> 0x07), and 38.5 gives 38500 = 0x9664, so bytes 9-10 become 0x64
  // 0x96.
  expected[0] = 0x07;
  expected[9] = 0x64;
  expected[10] = 0x96;
  EXPECT_EQ(services.sent.back().command, 0x34);
  EXPECT_EQ(services.sent.back().payload, expected);
}

TEST_F(EncoderPublicViewTest, StatusPolarityByVariantAndExtremesRestartOnRead) {
  struct Case {
    int parameter;
    std::uint16_t type;
    bool channelsGreen;
  };
  for (const Case& c : {Case{2, 0x1102, true}, Case{24, 0x4203, false}}) {
    SCOPED_TRACE(c.parameter);
    auto d = Device(c.type);
    auto page = Bound(c.parameter, d);
    Reply(*page, d, 0x40, Status(0x0F, 40000));
    // The same bits 0x0F light the channel lamps for parameter 2 and leave them off for parameter
    // 24.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page->lamp(E::kChannelLamp + i)->isOn(), c.channelsGreen) << i;
    if (c.parameter == 2) {
      EXPECT_FALSE(page->lamp(E::kAsi1Lamp)->isOn());
    }
    Reply(*page, d, 0x40, Status(0x0F, 39000));
    EXPECT_EQ(Text(*page, E::kMaxText), "40.000");
    EXPECT_EQ(Text(*page, E::kMinText), "39.000");
    // An empty read reply resets the extremes, so after 38000 the maximum is 38.000 again instead
    // of 40.000.
    Reply(*page, d, 0x33, Bytes{});  // any read reply starts the extremes over
    Reply(*page, d, 0x40, Status(0x0F, 38000));
    EXPECT_EQ(Text(*page, E::kMaxText), "38.000");
    EXPECT_EQ(Text(*page, E::kBitrateText), "38.000");
  }
}

TEST_F(EncoderPublicViewTest, TwelveChannelsByHeaderWriteTheUpperByte) {
  auto d = Device(0x1808);
  auto page = Bound(82, d);
  Reply(*page, d, 0x33, Block(), 12);
  EXPECT_EQ(page->shape().channels, 12);
  EXPECT_TRUE(page->control(E::kChannelLamp + 11)->isVisibleTo(page.get()));
  EXPECT_EQ(page->controlAs<QCheckBox>(E::kMuxCheck + 11)->text(), "12MUX");
  page->controlAs<QCheckBox>(E::kMuxCheck + 9)->setChecked(true);
  Click(*page, 1380);
  // Box index 9 is bit 1 of byte 17 (0x02).
  EXPECT_EQ(services.sent.back().payload[17], 0x02);
  // Four channels: "1 MUX" stands for bit 4, the lower bits go back as read.
  Reply(*page, d, 0x34, {});
  Reply(*page, d, 0x33, Block(), 4);
  // With four channels box 1 stands for bit 4, which Block leaves clear, so it is unchecked
  // although bits 0-3 are set.
  EXPECT_FALSE(page->controlAs<QCheckBox>(E::kMuxCheck)->isChecked());
  page->controlAs<QCheckBox>(E::kMuxCheck)->setChecked(true);
  Click(*page, 1380);
  // Checking it gives 0x10 | 0x0F = 0x1F.
  EXPECT_EQ(services.sent.back().payload[1], 0x1F);
}

TEST_F(EncoderPublicViewTest, EightInOneAnsweringAsTwelveChannelsSwitchesOnlyThatDevice) {
  auto d = Device(0x4208);
  auto page = Bound(85, d);
  Bytes reply(108, 0);
  reply[0] = 8;
  reply[1] = 2;
  const Bytes block = Block();
  std::copy(block.begin(), block.end(), reply.begin() + 8);
  // 0x073B90 = 474000 kHz at RF offsets 14-16 shows as 474.000.
  reply[53 + 14] = 0x90;  // frequency-1 474.000 MHz
  reply[53 + 15] = 0x3B;
  reply[53 + 16] = 0x07;
  Reply(*page, d, 0x33, reply);
  // A 108-byte reply with head count 8 and second byte 2 turns variant 85 into 88 for this device.
  EXPECT_EQ(page->variant(), 88);
  EXPECT_EQ(Text(*page, E::kFrequencyEdit), "474.000");
  EXPECT_EQ(page->controlAs<QLabel>(E::kTsIdLabel)->text(), "TS ID-1:0X");
  Click(*page, 1380);
  EXPECT_TRUE(services.prompts.messages().isEmpty()) << services.prompts.messages().join("|").toStdString();
  ASSERT_EQ(services.sent.back().payload.size(), 108u);
  EXPECT_EQ(Bytes(services.sent.back().payload.begin(), services.sent.back().payload.begin() + 8), Bytes(8, 0));
  // Another unit of the type is not taken for a 12-channel one.
  auto other = Device(0x4208);
  // The switch is held per device: another unit of the same type binds as 85, and d binds as 88
  // again.
  page->BindDevice(other);
  EXPECT_EQ(page->variant(), 85);
  page->BindDevice(d);
  EXPECT_EQ(page->variant(), 88);
}

TEST_F(EncoderPublicViewTest, SingleRfStandardSwitchAndRefusals) {
  auto d = Device(0x4203);
  auto page = Bound(24, d);
  Bytes reply = Block();
  reply.push_back(0);  // DVB-T
  reply.resize(101, 0);
  reply[46] = 0x90;
  reply[47] = 0x3B;
  reply[48] = 0x07;
  reply[46 + 7] = 9;  // not a DVB-T constellation: unselected, sent back as read
  Reply(*page, d, 0x33, reply);
  EXPECT_TRUE(page->controlAs<QRadioButton>(E::kDvbtRadio)->isChecked());
  // Constellation 9 matches no entry, so the combo has no selection and the write sends 9 back
  // unchanged.
  EXPECT_EQ(page->controlAs<ListCombo>(E::kRfCombo)->currentIndex(), -1);
  page->controlAs<QLineEdit>(E::kPowerEdit)->setText("6553.6");
  Click(*page, 1380);
  ASSERT_EQ(services.prompts.messages().size(), 1);
  // 6553.5 is 65535 tenths; 6553.6 is one tenth beyond it.
  EXPECT_EQ(services.prompts.messages().back().toStdString(), "Power must be between 0.0 and 6553.5.");
  page->controlAs<QLineEdit>(E::kPowerEdit)->setText("85");
  Click(*page, 1380);
  ASSERT_EQ(services.sent.back().payload.size(), 101u);
  EXPECT_EQ(services.sent.back().payload[46 + 7], 9);
  Reply(*page, d, 0x34, {});
  // The operator switches to DVB-C: 69 bytes, coding type 0.
  page->controlAs<QRadioButton>(E::kDvbcRadio)->click();
  EXPECT_TRUE(page->control(E::kSymbolRateEdit)->isVisibleTo(page.get()));
  // The combos follow the switched standard, not the form last read: the
  // cable constellation shows, the terrestrial guard interval hides.
  EXPECT_TRUE(page->control(E::kRfCombo)->isVisibleTo(page.get()));
  EXPECT_FALSE(page->control(E::kRfCombo + 1)->isVisibleTo(page.get()));
  page->controlAs<QLineEdit>(E::kFrequencyEdit)->setText("474");
  page->controlAs<QLineEdit>(E::kAttenuationEdit)->setText("26");
  page->controlAs<QLineEdit>(E::kSymbolRateEdit)->setText("6.875");
  page->controlAs<ListCombo>(E::kRfCombo)->setCurrentIndex(2);
  Click(*page, 1380);
  // The attenuation limit is 25.5, so 26 is refused.
  EXPECT_EQ(services.prompts.messages().back().toStdString(), "ATT must be between 0.0 and 25.5.");
  page->controlAs<QLineEdit>(E::kAttenuationEdit)->setText("2.5");
  Click(*page, 1380);
  ASSERT_EQ(services.sent.back().payload.size(), 69u);
  // The write is 69 bytes with standard 1 at byte 45, constellation index 2 at 46+5 and coding
  // type 0 at 46+9.
  EXPECT_EQ(services.sent.back().payload[45], 1);
  EXPECT_EQ(services.sent.back().payload[46 + 5], 2);
  EXPECT_EQ(services.sent.back().payload[46 + 9], 0);
}

}  // namespace
