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
#include "pages/receiver/CDVBSMonitorView.h"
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
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload, std::uint8_t segment = 1) {
    auto frame = BuildLinkFrame(0x2133, command, segment, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  static QString Text(CFormTemplateView& page, int id) {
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
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{0x70}));
  EXPECT_TRUE(page->isBusy());
  EXPECT_GT(page->remainingWait().count(), 14000);
  const Bytes reply = TunerReply(8, true);
  Reply(*page, 0x70, reply);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{0x70, LinkFrame::kVersion}));
  EXPECT_EQ(Text(*page, V::kFrequencyEdit + 7), "11007.000");
  EXPECT_EQ(Text(*page, V::kLnbEdit), "9750.000");
  EXPECT_FALSE(page->control(V::kFrequencyEdit + 7)->isHidden());
  EXPECT_FALSE(page->control(V::kIpGroup)->isHidden());
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kIpAddressEdit)->text(), "10.0.0.7");
  EXPECT_EQ(Text(*page, V::kPortEdit), "5000");

  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.back().command, 0x71);
  EXPECT_EQ(services.sent.back().payload, reply);  // 329 bytes, the extension kept

  Reply(*page, 0x71, {});
  Type(*page, V::kSymbolEdit + 3, "30.000");
  Type(*page, V::kPortEdit, "70000");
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
  const Case cases[] = {{0, 4, true, true, false, false},   {35, 8, true, true, true, false},
                        {36, 6, false, false, false, false}, {37, 8, true, true, false, false},
                        {39, 8, true, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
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
  Reply(*page, 0x70, reply, 1);
  EXPECT_TRUE(page->control(V::kToneCombo)->isHidden());
  EXPECT_EQ(page->tunerCount(), 4u);
  page->controlAs<ListCombo>(V::kToneCombo)->setWireValue(0);
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.sent.back().payload, reply);  // 116 bytes, the hidden 22 kHz sent as read
  Reply(*page, 0x71, {});
  Reply(*page, 0x70, reply, 2);
  EXPECT_FALSE(page->control(V::kToneCombo)->isHidden());
}

TEST_F(TunerPagesTest, SixteenTunersOnTwoTabsKeepTheirEdits) {
  auto page = Bound<V>(39);
  Reply(*page, 0x70, TunerReply(16, false));
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11000.000");
  Type(*page, V::kFrequencyEdit, "11500");
  page->ShowTab(1);
  EXPECT_EQ(Text(*page, V::kRowLabel), "9");
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11008.000");
  Type(*page, V::kSymbolEdit + 2, "0");  // tuner 11
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.prompts.messages().join("|").toStdString(), "11 parameter is empty(16,464)!");
  EXPECT_EQ(services.sent.back().command, LinkFrame::kVersion);
  Type(*page, V::kSymbolEdit + 2, "27.5");
  page->ShowTab(0);
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "11500");
  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.back().command, 0x71);
  const Bytes& sent = services.sent.back().payload;
  ASSERT_EQ(sent.size(), 464u);
  EXPECT_EQ(sent[4] | sent[5] << 8 | sent[6] << 16, 11500000);
}

TEST_F(TunerPagesTest, MonitorPollsAndShowsLevelsLocksAndBitrates) {
  auto page = Bound<M>(0);
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{LinkFrame::kVersion}));
  EXPECT_EQ(page->HandledReplyCodes(), (std::vector<std::uint8_t>{0x72}));
  Bytes status(21, 0);
  status[1] = 0x10;  // channel 1 total counter 0x1000
  status[4] = 7;
  status[14] = 45;
  status[20] = 0x01;
  Reply(*page, 0x72, status, 2);
  EXPECT_EQ(Text(*page, M::kLevelText), "7.45db");
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->value(), 7);
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->maximum(), 28);
  EXPECT_EQ(Text(*page, M::kTotalText), "6.571");
  EXPECT_TRUE(page->controlAs<StatusIndicator>(M::kLockLamp)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(M::kLockLamp + 1)->isOn());
  EXPECT_TRUE(page->control(M::kLevelText + 4)->isHidden());
}

TEST_F(TunerPagesTest, SixteenChannelMonitorDrawsHighLevelsAtTheBarsEnd) {
  auto page = Bound<M>(39);
  Bytes status(102, 0);
  status[6] = 33;
  Reply(*page, 0x72, status, 6);
  EXPECT_EQ(page->controlAs<QProgressBar>(M::kLevelBar)->value(), 28);
  EXPECT_EQ(Text(*page, M::kLevelText), "33.00db");
  EXPECT_FALSE(page->control(M::kLevelText + 15)->isHidden());
  EXPECT_TRUE(page->control(M::kBitrateText)->isHidden());
}

}  // namespace
