/*
 * Page tests for the four-channel decoder (Cdecoder4), channel monitor (Ccam4ird_monitors) and
 * channel program (Ccam4ird_decrypt) pages, built on PageFixture. The fixture binds a device of a
 * given type code and lets a test reply, type, click and read the last request sent per command.
 * Each page has channel tabs: choosing tab k requests channel k+1, and replies naming another
 * channel leave the shown values as they are. An edit that is refused raises one message and sends
 * nothing.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>

#include "../framework/PageFixture.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/framework/ReportList.h"
#include "pages/receiver/Ccam4ird_decrypt.h"
#include "pages/receiver/Ccam4ird_monitors.h"
#include "pages/receiver/CiChannelPrograms.h"
#include "pages/receiver/Cdecoder4.h"
#include "pages/receiver/CiSource.h"
#include "wire/WireRecord.h"

namespace {

using V = Cdecoder4;

class Decoder4Test : public PageFixture {
 protected:
  Decoder4Test() : PageFixture(0x5304, "decoder") {}

  // A 0x73 reply for `channel`: two programs, one audio track, the volume.
  static Bytes ChannelReply(std::uint8_t channel, std::uint8_t volume) {
    // Program count 2, audio count 1, then the 76-byte record: the channel byte, then settings
    // bytes whose byte 10 is `volume`, then the two program names.
    Bytes p = {2, 1, channel, 0, 8, 1};
    p.resize(2 + 76, 0);
    p[2 + 1 + 10] = volume;
    for (const std::string name : {"One", "Two"}) {
      p.push_back(std::uint8_t(name.size()));
      p.insert(p.end(), name.begin(), name.end());
    }
    return p;
  }
  static void ChooseTab(V& page, int tab) { page.controlAs<QTabBar>(V::kChannelTabs)->setCurrentIndex(tab); }
};

TEST_F(Decoder4Test, EachTabReadsAndWritesItsOwnChannel) {
  auto page = Bound<V>(0);
  ASSERT_EQ(page->controlAs<QTabBar>(V::kChannelTabs)->count(), 4);
  // Binding alone asks for channel 1, the first tab.
  EXPECT_EQ(LastSent(0x73), (Bytes{1}));
  Reply(*page, 0x73, ChannelReply(1, 40));
  EXPECT_EQ(Text(*page, V::kVolumeEdit), "40");
  EXPECT_EQ(Combo(*page, V::kProgramCombo)->count(), 2);
  // Program names are numbered from 01 as ReadLists builds them.
  EXPECT_EQ(Combo(*page, V::kProgramCombo)->itemText(1), "02:Two");

  ChooseTab(*page, 2);
  // Tab index 2 is channel 3.
  EXPECT_EQ(LastSent(0x73), (Bytes{3}));
  // A late answer for the first channel is not shown under the third tab.
  Reply(*page, 0x73, ChannelReply(1, 55));
  EXPECT_EQ(Text(*page, V::kVolumeEdit), "40");
  Reply(*page, 0x73, ChannelReply(3, 70));
  EXPECT_EQ(Text(*page, V::kVolumeEdit), "70");

  // The volume field's maximum is 100, so 101 raises one message naming Volume and nothing is
  // sent.
  Type(*page, V::kVolumeEdit, "101");
  services.prompts.Clear();
  const std::size_t before = services.sent.size();
  Click(*page, V::kSetButton);
  ASSERT_EQ(services.prompts.messages().size(), 1);
  EXPECT_TRUE(services.prompts.messages()[0].contains("Volume")) << services.prompts.messages()[0].toStdString();
  EXPECT_EQ(services.sent.size(), before);

  Type(*page, V::kVolumeEdit, "100");
  Click(*page, V::kSetButton);
  const Bytes written = LastSent(0x74);
  // The write is the 76-byte record: channel 3 first, the volume at byte 11. The page stays busy
  // until the 0x74 reply names the same channel.
  ASSERT_EQ(written.size(), 76u);
  EXPECT_EQ(written[0], 3);
  EXPECT_EQ(written[1 + 10], 100);
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x74, {3});
  EXPECT_FALSE(page->isBusy());
}

TEST_F(Decoder4Test, RepliesNamingAChannelOutsideOneToFourAreRefused) {
  auto page = Bound<V>(0);
  Reply(*page, 0x73, ChannelReply(1, 40));
  struct Case {
    std::uint8_t command;
    Bytes payload;
    const char* message;
  };
  // Channels 9 and 0 in a 0x73 reply, and 5 in a 0x74 reply, each raise exactly one message; the
  // shown volume stays 40.
  const Case cases[] = {{0x73, ChannelReply(9, 10), "Channel Error 9527"},
                        {0x73, ChannelReply(0, 10), "Channel Error 9527"},
                        {0x74, {5}, "Channel Error 9528"}};
  for (const auto& c : cases) {
    services.prompts.Clear();
    Reply(*page, c.command, c.payload);
    QCoreApplication::processEvents();  // messages raised in a delivery show after it
    EXPECT_EQ(services.prompts.messages(), QStringList{c.message}) << int(c.payload[0]);
    EXPECT_EQ(Text(*page, V::kVolumeEdit), "40");
  }
}

using M = Ccam4ird_monitors;

// Channel `channel` on a cable input at 474.000 MHz, 6.875 MS/s, 64QAM,
// with its status: locked or not, 87.50 %, 10.50 dB, `kbps`.
std::vector<std::uint8_t> ChannelReply(std::uint8_t channel, std::uint32_t type, bool locked, std::uint32_t kbps) {
  namespace C = CiSource;
  // The status block: 0x04 in byte 0 marks lock, then quality, level and kbps, low byte first, at
  // the offsets ReadChannelStatus reads.
  std::vector<std::uint8_t> p(C::kChannelStatusSize, 0);
  p[0] = locked ? 0x04 : 0;
  Put(p, 1, 8750, 2);
  Put(p, 3, 1050, 2);
  Put(p, 5, kbps, 4);
  WireRecord record(C::ChannelLayout());
  record.Set(C::kChannel, channel);
  // FieldIn finds the source fields inside the channel layout, where they sit after the channel
  // byte.
  record.Set(C::FieldIn(C::ChannelLayout(), C::kInputType), type);
  // 474000 thousandths are shown as "474.000", and symbol rate 6875 as "6.875"; mode 2 is shown as
  // 64QAM.
  record.Set(C::FieldIn(C::ChannelLayout(), C::kFrequency), 474000);
  record.Set(C::FieldIn(C::ChannelLayout(), C::kSymbolRate), 6875);
  record.Set(C::FieldIn(C::ChannelLayout(), C::kMode), 2);
  const auto bytes = record.Encode();
  p.insert(p.end(), bytes.begin(), bytes.end());
  return p;
}

class ChannelMonitorTest : public PageFixture {
 protected:
  ChannelMonitorTest() : PageFixture(0x5217, "ci4") {}

  static void ChooseTab(M& page, int tab) { page.controlAs<QTabBar>(M::kChannelTabs)->setCurrentIndex(tab); }
};

TEST_F(ChannelMonitorTest, ReadsEachChannelAndPollsItsStatusWithoutTouchingEdits) {
  auto page = Bound<M>(0);
  EXPECT_EQ(LastSent(0x70), (Bytes{1}));
  Reply(*page, 0x70, ChannelReply(1, CiSource::kCable, true, 30000));
  EXPECT_EQ(Text(*page, M::kFrequencyEdit), "474.000");
  // A cable input shows the QAM choice and hides the LNB field.
  EXPECT_TRUE(Shown(*page, M::kQamCombo));
  EXPECT_FALSE(Shown(*page, M::kLnbEdit));
  EXPECT_EQ(Combo(*page, M::kQamCombo)->currentText(), "64QAM");
  EXPECT_TRUE(page->controlAs<StatusIndicator>(M::kLockLamp)->isOn());
  // 8750 hundredths are shown as 87.50% and 1050 as 10.50db.
  EXPECT_EQ(page->controlAs<QLabel>(M::kQualityText)->text(), "87.50%");
  EXPECT_EQ(page->controlAs<QLabel>(M::kLevelText)->text(), "10.50db");
  EXPECT_EQ(page->controlAs<QLabel>(M::kBitrateText)->text(), "30000");

  // A poll's answer moves the status and leaves what the operator typed.
  Type(*page, M::kFrequencyEdit, "482");
  Reply(*page, 0x70, ChannelReply(1, CiSource::kCable, false, 31000));
  EXPECT_EQ(Text(*page, M::kFrequencyEdit), "482");
  EXPECT_FALSE(page->controlAs<StatusIndicator>(M::kLockLamp)->isOn());
  EXPECT_EQ(page->controlAs<QLabel>(M::kBitrateText)->text(), "31000");

  Click(*page, M::kSetButton);
  Bytes written = LastSent(0x71);
  // 193 bytes: channel 1 and the 192-byte source record. The typed 482 becomes 482000, which fits
  // in the three bytes from offset 6.
  ASSERT_EQ(written.size(), 193u);
  EXPECT_EQ(written[0], 1);
  EXPECT_EQ(written[2 + 4] | (written[2 + 5] << 8) | (written[2 + 6] << 16), 482000);
  Reply(*page, 0x71, {});
  EXPECT_FALSE(page->isBusy());

  ChooseTab(*page, 1);
  // Tab 1 requests channel 2.
  EXPECT_EQ(LastSent(0x70), (Bytes{2}));
  // A late answer for channel 1 is not shown under channel 2.
  Reply(*page, 0x70, ChannelReply(1, CiSource::kCable, true, 99999));
  EXPECT_EQ(page->controlAs<QLabel>(M::kBitrateText)->text(), "31000");
  // A terrestrial input shows standard and bandwidth and hides the symbol rate.
  Reply(*page, 0x70, ChannelReply(2, CiSource::kTerrestrial, true, 20000));
  EXPECT_TRUE(Shown(*page, M::kStandardCombo));
  EXPECT_TRUE(Shown(*page, M::kBandwidthCombo));
  EXPECT_FALSE(Shown(*page, M::kSymbolEdit));

  // "4x4" is not a number, so Set raises one message and sends nothing.
  Type(*page, M::kFrequencyEdit, "4x4");
  services.prompts.Clear();
  const std::size_t before = services.sent.size();
  Click(*page, M::kSetButton);
  EXPECT_EQ(services.prompts.messages().size(), 1);
  EXPECT_EQ(services.sent.size(), before);
}

TEST_F(ChannelMonitorTest, AsiInputsShowOnlyLockAndBitrate) {
  // On the ASI variant only lock and bitrate are shown, and input type 0 raises no message.
  auto page = Bound<M>(M::kAsiVariant);
  Reply(*page, 0x70, ChannelReply(1, 0, true, 38000));
  EXPECT_FALSE(Shown(*page, M::kTunerGroup));
  EXPECT_FALSE(Shown(*page, M::kQualityText));
  EXPECT_FALSE(Shown(*page, M::kSetButton));
  EXPECT_EQ(page->controlAs<QLabel>(M::kBitrateText)->text(), "38000");
  EXPECT_TRUE(services.prompts.messages().isEmpty());
}

using X = Ccam4ird_decrypt;

class ChannelProgramsTest : public PageFixture {
 protected:
  ChannelProgramsTest() : PageFixture(0x5217, "ci4") {}

  // (ip index, multicast) per program; program numbers 100 * channel + k.
  static Bytes List(std::uint8_t channel, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& outputs) {
    // Channel, count, then 40-byte entries. The program number sits only in byte 1, which holds
    // 100 * channel + k + 1 for the channels used here; IP index is at byte 4 and casting at byte
    // 5.
    Bytes p = {channel, std::uint8_t(outputs.size())};
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      Bytes e(CiChannelPrograms::kEntrySize, 0);
      e[1] = std::uint8_t(100 * channel + k + 1);
      e[3] = 2;
      e[4] = outputs[k].first;
      e[5] = outputs[k].second;
      e[6] = std::uint8_t('P');
      e[7] = std::uint8_t('0' + k);
      p.insert(p.end(), e.begin(), e.end());
    }
    return p;
  }
  static ReportList* Programs(X& page) { return page.controlAs<ReportList>(X::kProgramList); }
  void ExpectSendRefused(X& page, const QString& message) { ExpectRefused(page, X::kSendButton, message); }
};

TEST_F(ChannelProgramsTest, ChoicesGoOutPerChannelAndTakenOutputsAreRefused) {
  auto page = Bound<X>(0);
  EXPECT_EQ(LastSent(0x20), (Bytes{1}));
  Reply(*page, 0x20, List(1, {{11, 1}, {12, 0}, {13, 0}}));
  ASSERT_EQ(Programs(*page)->rowCount(), 3);
  // The channel's source follows its list; another channel's is not shown.
  EXPECT_EQ(LastSent(0x70), (Bytes{1}));
  // A status naming channel 2 is not shown for channel 1.
  Reply(*page, 0x70, ChannelReply(2, CiSource::kSatellite, true, 1));
  EXPECT_EQ(page->controlAs<QLabel>(X::kSourceText)->text(), "");
  Reply(*page, 0x70, ChannelReply(1, CiSource::kCable, false, 1));
  // The text is built from the input type, frequency, symbol rate and lock state.
  EXPECT_EQ(page->controlAs<QLabel>(X::kSourceText)->text(), "Input: DVB-C/DTMB, 474.000 MHz, 6.875 MS/s, No lock");
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Programs(*page)->cell(1, X::kNameColumn), "P1");
  EXPECT_EQ(Programs(*page)->cell(1, X::kProgramColumn), "102");
  EXPECT_EQ(Programs(*page)->cell(0, X::kCastColumn), "Multicast");

  Programs(*page)->selectRow(1);
  auto* operate = Combo(*page, X::kOperateCombo);
  operate->setWireValue(3);
  emit operate->activated(operate->currentIndex());
  EXPECT_EQ(Programs(*page)->cell(1, X::kStatusColumn), "Delete");

  Programs(*page)->selectRow(0);
  EXPECT_EQ(Text(*page, X::kIpIndexEdit), "11");
  Type(*page, X::kIpIndexEdit, "13");
  // Index 13 is held by row 2, program 103, on the same channel.
  ExpectSendRefused(*page, "IP Index:conflict with channel(1) program(103)");
  // The deleted program's output is free.
  Type(*page, X::kIpIndexEdit, "12");
  Click(*page, X::kSendButton);
  const Bytes sent = LastSent(0x22);
  // A 2-byte header and three 40-byte entries: row 0's IP index 12 at entry byte 4, and row 1's
  // operation 3 at the start of the second entry.
  ASSERT_EQ(sent.size(), 2u + 3 * 40);
  EXPECT_EQ(sent[2 + 4], 12);
  EXPECT_EQ(sent[2 + 40], 3);
  Reply(*page, 0x22, {});
  EXPECT_FALSE(page->isBusy());

  page->controlAs<QTabBar>(X::kChannelTabs)->setCurrentIndex(1);
  EXPECT_EQ(LastSent(0x20), (Bytes{2}));
  Reply(*page, 0x20, List(2, {{12, 0}}));
  // Channel 1's list as last sent gives index 12 to program 101, so channel 2's use of 12
  // conflicts with it.
  ExpectSendRefused(*page, "IP Index:conflict with channel(1) program(101)");
  // Nine multicast entries go over the limit of eight.
  Reply(*page, 0x20, List(2, std::vector<std::pair<std::uint8_t, std::uint8_t>>(9, {0, 1})));
  ExpectSendRefused(*page, "Channel(2) only support MAX (8) Multicast IP output,not (9)");
}

}  // namespace
