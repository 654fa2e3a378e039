/*
 * Exercises the tuner, monitor and gateway pages as widgets with no device link. FakePageServices
 * records every request a page sends and every prompt it raises, and the fixture's Reply builds a
 * reply frame and hands it straight to the page. Each test binds a page for one parameter, answers
 * its requests, edits controls, and checks both what the controls show and the exact payload of
 * the next write. A bound page sends its read first; the reply fills the controls; a Set sends a
 * write, which the test answers with an empty reply before going on.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <memory>

#include "../framework/FakePageServices.h"
#include "QtTestApp.h"
#include "link/LinkFrame.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/CDVBS2signalMonitor.h"
#include "pages/receiver/CDVBSMonitorView.h"
#include "pages/receiver/Cdvbs2_8xTuner.h"
#include "pages/receiver/CDVBSSystemView.h"
#include "pages/receiver/TunerInputs.h"

namespace {

using V = CDVBSSystemView;
using M = CDVBSMonitorView;
using Bytes = std::vector<std::uint8_t>;

// `tuners` records of LNB 9750.000, 11000.000 MHz + 1 MHz per tuner,
// 27.500 MS/s, reserved bytes 0x5A; then the extension when asked.
Bytes TunerReply(std::size_t tuners, bool extension) {
  Bytes out;
  for (std::size_t i = 0; i < tuners; ++i) {
    const std::uint32_t khz = 11000000 + 1000 * std::uint32_t(i);
    // Tuner i's frequency is 11000000 + 1000 × i kHz, so tuner 8 reads 11007.000; bytes 10 to 12
    // hold 0, 1 and 1 after the symbol rate of 27500.
    Bytes r = {0xF0, 0xC5, 0x94, 0x00, std::uint8_t(khz), std::uint8_t(khz >> 8), std::uint8_t(khz >> 16), 0x00,
               0x6C, 0x6B, 0x00, 0x01, 0x01};
    r.insert(r.end(), 16, 0x5A);
    out.insert(out.end(), r.begin(), r.end());
  }
  if (extension) {
    const Bytes block = {0xA0, 10, 0, 0, 7, 0x88, 0x13, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), 84, 0x33);
  }
  return out;
}

class TunerPagesTest : public ::testing::Test {
 protected:
  // One Qt application serves the whole suite and exists before any widget.
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload, std::uint8_t segment = 1) {
    // The byte passed as segment is what pages read as the reply's variant: the level type for
    // monitors, the row count for the gateway monitor, and 1 or 2 to hide or show the tone
    // columns.
    auto frame = BuildLinkFrame(0x2133, command, segment, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  static QString Text(CFormTemplateView& page, int id) {
    // Read-only values are labels, so the text falls back to the QLabel when the control is not an
    // edit.
    if (auto* edit = page.controlAs<QLineEdit>(id)) return edit->text();
    return page.controlAs<QLabel>(id)->text();
  }
  static void Type(CFormTemplateView& page, int id, const QString& text) { page.controlAs<QLineEdit>(id)->setText(text); }
  static void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }
  std::vector<std::uint8_t> Commands() const {
    std::vector<std::uint8_t> out;
    for (const auto& s : services.sent) out.push_back(s.command);
    return out;
  }

  FakePageServices services;
  // Its type code matches the one in every frame Reply builds.
  DevicePtr device = [] {
    auto d = std::make_shared<DeviceNode>();
    d->deviceName = "ird";
    d->typeCode = 0x2133;
    d->liveness = 3;
    return d;
  }();
};

TEST_F(TunerPagesTest, ReadsEightTunersWithTheExtensionAndWritesThemBack) {
  auto page = Bound<V>(37);
  // Binding alone sends the 0x70 read and leaves the page busy with more than 14000 ms still to
  // wait.
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{0x70}));
  EXPECT_TRUE(page->isBusy());
  EXPECT_GT(page->remainingWait().count(), 14000);
  const Bytes reply = TunerReply(8, true);
  Reply(*page, 0x70, reply);
  EXPECT_FALSE(page->isBusy());
  // Once the read is answered, the page asks for the version next.
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{0x70, LinkFrame::kVersion}));
  EXPECT_EQ(Text(*page, V::kFrequencyEdit + 7), "11007.000");
  EXPECT_EQ(Text(*page, V::kLnbEdit), "9750.000");
  EXPECT_FALSE(page->control(V::kFrequencyEdit + 7)->isHidden());
  // The IP group shows because the reply held the extension.
  EXPECT_FALSE(page->control(V::kIpGroup)->isHidden());
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kIpAddressEdit)->text(), "10.0.0.7");
  EXPECT_EQ(Text(*page, V::kPortEdit), "5000");

  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.back().command, 0x71);
  // 8 × 29 + 97 = 329 bytes.
  EXPECT_EQ(services.sent.back().payload, reply);  // 329 bytes, the extension kept

  // The empty 0x71 reply answers the write so that the page can take the next Set.
  Reply(*page, 0x71, {});
  Type(*page, V::kSymbolEdit + 3, "30.000");
  Type(*page, V::kPortEdit, "70000");
  // Port 70000 is refused before anything is sent, so the last command is still the previous
  // write's 0x71.
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.sent.back().command, 0x71);
  EXPECT_EQ(services.prompts.messages().join("|").toStdString(), "Port must be between 0 and 65535.");
}

TEST_F(TunerPagesTest, VariantsShowTheirRowsAndColumns) {
  struct Case {
    int parameter;
    int rows;
    bool lnb, tone, disable, tabs;
  };
  // Each case gives the visible rows and whether the LNB, tone and disable columns and the channel
  // tabs show; parameter 39 shows eight rows at a time, with tabs for the rest.
  const Case cases[] = {{0, 4, true, true, false, false},   {35, 8, true, true, true, false},
                        {36, 6, false, false, false, false}, {37, 8, true, true, false, false},
                        {39, 8, true, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // The page is never bound, so these are the layouts before any reply, with the IP group
    // hidden.
    V page(services, c.parameter);
    for (int row = 0; row < V::kRows; ++row) {
      EXPECT_EQ(!page.control(V::kFrequencyEdit + row)->isHidden(), row < c.rows) << row;
      EXPECT_EQ(!page.control(V::kLnbEdit + row)->isHidden(), row < c.rows && c.lnb) << row;
      EXPECT_EQ(!page.control(V::kToneCombo + row)->isHidden(), row < c.rows && c.tone) << row;
      EXPECT_EQ(!page.control(V::kDisableCombo + row)->isHidden(), row < c.rows && c.disable) << row;
    }
    EXPECT_EQ(!page.control(V::kChannelTabs)->isHidden(), c.tabs);
    EXPECT_TRUE(page.control(V::kIpGroup)->isHidden());
  }
}

TEST_F(TunerPagesTest, FourTunerReplyWithHeaderByteOneHidesToneColumnsAndKeepsThem) {
  auto page = Bound<V>(0);
  Bytes reply = TunerReply(4, false);
  // Header byte 1 hides the tone column for this four-tuner reply.
  Reply(*page, 0x70, reply, 1);
  EXPECT_TRUE(page->control(V::kToneCombo)->isHidden());
  EXPECT_EQ(page->tunerCount(), 4u);
  // The hidden tone combo is moved off the 1 it read, and the write must still carry that 1.
  page->controlAs<ListCombo>(V::kToneCombo)->setWireValue(0);
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.sent.back().payload, reply);  // 116 bytes, the hidden 22 kHz sent as read
  Reply(*page, 0x71, {});
  // A later reply with byte 2 shows the column again, so visibility follows each reply.
  Reply(*page, 0x70, reply, 2);
  EXPECT_FALSE(page->control(V::kToneCombo)->isHidden());
}

TEST_F(TunerPagesTest, SixteenTunersOnTwoTabsKeepTheirEdits) {
  auto page = Bound<V>(39);
  Reply(*page, 0x70, TunerReply(16, false));
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11000.000");
  // The edit on tab 0 must survive the tab switch, since the same controls then show tuners 9 to
  // 16.
  Type(*page, V::kFrequencyEdit, "11500");
  page->ShowTab(1);
  EXPECT_EQ(Text(*page, V::kRowLabel), "9");
  // Row 0 on tab 1 is tuner 9: 11000 + 8 = 11008 MHz.
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11008.000");
  Type(*page, V::kSymbolEdit + 2, "0");  // tuner 11
  Click(*page, V::kSetButton);
  // The refusal names tuner 11 with 16 tuners and 464 = 16 × 29 bytes, and nothing is sent: the
  // last request is still the version one.
  EXPECT_EQ(services.prompts.messages().join("|").toStdString(), "11 parameter is empty(16,464)!");
  EXPECT_EQ(services.sent.back().command, LinkFrame::kVersion);
  Type(*page, V::kSymbolEdit + 2, "27.5");
  page->ShowTab(0);
  // The kept text is the raw 11500, not a reformatted 11500.000.
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11500");
  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.back().command, 0x71);
  const Bytes& sent = services.sent.back().payload;
  ASSERT_EQ(sent.size(), 464u);
  // Tuner 1's frequency is in bytes 4 to 6 as little-endian kHz.
  EXPECT_EQ(sent[4] | sent[5] << 8 | sent[6] << 16, 11500000);
}

TEST_F(TunerPagesTest, MonitorPollsAndShowsLevelsLocksAndBitrates) {
  auto page = Bound<M>(0);
  // Binding sends only the version request; status arrives as 0x72 replies.
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{LinkFrame::kVersion}));
  EXPECT_EQ(page->HandledReplyCodes(), (std::vector<std::uint8_t>{0x72}));
  Bytes status(21, 0);
  status[1] = 0x10;  // channel 1 total counter 0x1000
  status[4] = 7;
  status[14] = 45;
  status[20] = 0x01;
  // Segment 2 is level type 2, so channel 1's level 7 with hundredths 45 goes on a bar whose
  // maximum is 28.
  Reply(*page, 0x72, status, 2);
  EXPECT_EQ(Text(*page, M::kLevelText), "7.45db");
  // The bar takes the whole part of the level.
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->value(), 7);
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->maximum(), 28);
  EXPECT_EQ(Text(*page, M::kTotalText), "6.571");
  EXPECT_TRUE(page->controlAs<StatusIndicator>(M::kLockLamp)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(M::kLockLamp + 1)->isOn());
  // Parameter 0 monitors four channels, so channel 5's text is hidden.
  EXPECT_TRUE(page->control(M::kLevelText + 4)->isHidden());
}

TEST_F(TunerPagesTest, SixteenChannelMonitorDrawsHighLevelsAtTheBarsEnd) {
  auto page = Bound<M>(39);
  Bytes status(102, 0);
  status[6] = 33;
  Reply(*page, 0x72, status, 6);
  // Level 33 is above the bar's maximum of 28, so the bar is drawn full.
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->value(), 28);
  EXPECT_EQ(Text(*page, M::kLevelText), "33.00db");
  EXPECT_FALSE(page->control(M::kLevelText + 15)->isHidden());
  // Parameter 39 carries no bitrate, so its text is hidden.
  EXPECT_TRUE(page->control(M::kBitrateText)->isHidden());
}

TEST_F(TunerPagesTest, GatewayMonitorMapsOutputsAndKeepsBitrateExtremes) {
  using G = CDVBS2signalMonitor;
  auto page = Bound<G>(0);
  // After the version request, the gateway monitor reads its output mapping with 0x33.
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{LinkFrame::kVersion, 0x33}));
  Reply(*page, 0x33, {7, 6, 5, 4, 3, 2, 1, 0});
  // Wire value 7 is shown as 8, one above the byte.
  EXPECT_EQ(page->controlAs<ListCombo>(G::kPhysicsCombo)->currentText(), "8");
  page->controlAs<ListCombo>(G::kPhysicsCombo + 7)->setWireValue(15);
  Click(*page, G::kSetButton);
  EXPECT_EQ(services.sent.back().command, 0x34);
  // Only the eighth byte changes; the other seven go back as read.
  EXPECT_EQ(services.sent.back().payload, (Bytes{7, 6, 5, 4, 3, 2, 1, 15}));
  Reply(*page, 0x34, {});

  const auto status = [](std::uint16_t kbps) {
    Bytes p(70, 0);
    p[0] = 0x01;
    // Quality 91 with hundredths 5 sits in bytes 2 and 3, and channel 1's kbps is little-endian in
    // bytes 4 and 5.
    p[2] = 91;
    p[3] = 5;
    p[4] = std::uint8_t(kbps);
    p[5] = std::uint8_t(kbps >> 8);
    return p;
  };
  // Across three readings the text shows the last one, while min and max keep 28.500 and 31.250.
  for (std::uint16_t kbps : {30000, 28500, 31250}) Reply(*page, 0x72, status(kbps), 8);
  EXPECT_EQ(Text(*page, G::kQualityText), "91.05%");
  EXPECT_EQ(Text(*page, G::kBitrateText), "31.250");
  EXPECT_EQ(Text(*page, G::kMinText), "28.500");
  EXPECT_EQ(Text(*page, G::kMaxText), "31.250");
  // Segment 8 gives eight channels, and 16 brings the ninth row into view.
  EXPECT_TRUE(page->control(G::kQualityText + 8)->isHidden());
  Reply(*page, 0x72, status(30000), 16);
  EXPECT_FALSE(page->control(G::kQualityText + 8)->isHidden());
}

TEST_F(TunerPagesTest, GatewayTunerRowsShowTheirStandardsFields) {
  using T = Cdvbs2_8xTuner;
  auto page = Bound<T>(0);
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{0x70}));
  Bytes reply(600, 0);
  reply[0] = 8;
  for (std::size_t k = 0; k < 16; ++k) {
    // Records are 37 bytes after the 8-byte head; k % 3 in byte 29 cycles the standards 0, 1 and
    // 2.
    const std::size_t at = 8 + 37 * k;
    reply[at + 4] = 0x90;  // 474.000 MHz
    reply[at + 5] = 0x3B;
    reply[at + 6] = 0x07;
    reply[at + 8] = 0xDB;  // 6.875 MS/s
    reply[at + 9] = 0x1A;
    reply[at + 29] = std::uint8_t(k % 3);
  }
  reply[8] = 0xF0;  // tuner 1's LNB 9750.000
  reply[9] = 0xC5;
  reply[10] = 0x94;
  Reply(*page, 0x70, reply);
  // Byte 0 says eight tuners, so there are eight rows and no channel tabs.
  EXPECT_EQ(page->tunerCount(), 8u);
  EXPECT_TRUE(page->control(T::kChannelTabs)->isHidden());
  EXPECT_FALSE(page->control(T::kLnbEdit)->isHidden());
  // Tuner 1 (standard 0) shows its LNB edit and tuner 2 (standard 1) does not; tuner 2 shows
  // modulation and tuner 3 bandwidth.
  EXPECT_TRUE(page->control(T::kLnbEdit + 1)->isHidden());
  EXPECT_FALSE(page->control(T::kModulationCombo + 1)->isHidden());
  EXPECT_FALSE(page->control(T::kBandwidthCombo + 2)->isHidden());
  // Tuner 5 at 522 MHz: 522000 = 0x07F710, so bytes 4 and 5 change while byte 6 stays 0x07.
  Type(*page, T::kFrequencyEdit + 4, "522");
  Click(*page, T::kSetButton);
  ASSERT_EQ(services.sent.back().command, 0x71);
  Bytes expected = reply;
  expected[8 + 37 * 4 + 4] = 0x10;  // 522000 kHz = 0x07F710
  expected[8 + 37 * 4 + 5] = 0xF7;
  EXPECT_EQ(services.sent.back().payload, expected);
  Reply(*page, 0x71, {});
  // An empty frequency on tuner 6 (standard 2) is refused.
  Type(*page, T::kFrequencyEdit + 5, "");
  Click(*page, T::kSetButton);
  EXPECT_EQ(services.prompts.messages().join("|").toStdString(), "parameter can not empty 1!");
}

}  // namespace
