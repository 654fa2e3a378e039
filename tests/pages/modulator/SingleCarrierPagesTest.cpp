/*
 * Covers three further modulator pages through ModulatorPageFixture. CDVBTView lays itself out by
 * its parameter and, for parameter 24, by the standard each reply chooses. Cdtmb4 edits one DTMB
 * channel at a time behind tabs. Ctuner2qam reads and writes four tuner sources. Tests bind a
 * page, which sends the first read, answer with a built reply, then check the controls filled, the
 * bytes Set writes back and the prompt shown on a refusal. Status replies (0x40) are checked to
 * fill indicators and bitrates without touching the settings controls.
 */
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <tuple>

#include "ModulatorPageFixture.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/modulator/CDVBTView.h"
#include "pages/modulator/Cdtmb4.h"
#include "pages/modulator/Ctuner2qam.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using V = CDVBTView;
using D = Cdtmb4;
using T = Ctuner2qam;

// 55 bytes: 474 MHz, enabled, 90.5 dB, byte 7 = 2, byte 8 = 1, byte 9 = 0,
// symbol rate 6.875, bytes 12..16 = 1, 0, 1, 2, 3, tables PAT+NIT, port 5000,
// TS ID 7, NET. ID 9 (DTMB/DVB-T offsets); a patterned tail.
Bytes TerrestrialReply() {
  Bytes b(55);
  // Every byte starts as 0x60 plus its index, so any byte the page alters without cause shows up
  // when Set's bytes are compared.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0x60 + i);
  // Multi-byte fields: 474000 kHz at bytes 0 through 3, 905 tenths at 5 and 6, and 6875 at 10 and
  // 11.
  Put(b, 0, 474000, 4);
  b[4] = 1;
  Put(b, 5, 905, 2);
  b[7] = 2;
  b[8] = 1;
  b[9] = 0;
  Put(b, 10, 6875, 2);
  b[12] = 1;
  b[13] = 0;
  b[14] = 1;
  b[15] = 2;
  b[16] = 3;
  // 0x05 sets bits 0 and 2, which the page shows as PAT and NIT inserted and SDT not.
  b[17] = 0x05;
  Put(b, 18, 5000, 2);
  Put(b, 20, 7, 2);
  Put(b, 22, 9, 2);
  // Input frequency 546.000 MHz, which only the parameter-25 layout shows.
  Put(b, 25, 546000, 4);
  return b;
}

// DVB-S2, 8PSK, FEC index 5 ("9/10").
Bytes SatReply() {
  Bytes b = TerrestrialReply();
  // Bytes 7, 9 and 13 are read as constellation, standard and FEC index, as
  // DvbsFecListFollowsStandardAndConstellation shows.
  b[7] = 1;
  b[9] = 1;
  b[13] = 5;
  return b;
}

class SingleCarrierTest : public ModulatorPageFixture {};

TEST_F(SingleCarrierTest, DtmbReadShowsSetSendsItBackAndEditsLand) {
  auto page = Bound<CDVBTView>(25);
  // Only the read has gone out so far; 0x02 follows once the reply is handled.
  EXPECT_EQ(SentCommands(), Bytes{0x33});
  EXPECT_GT(page->remainingWait().count(), 19000);
  const Bytes reply = TerrestrialReply();
  Reply(*page, 0x33, reply);
  EXPECT_EQ(SentCommands(), (Bytes{0x33, 0x02}));
  EXPECT_EQ(Text(*page, V::kFrequencyEdit), "474.000");
  EXPECT_EQ(Text(*page, V::kPowerEdit), "90.5");
  EXPECT_EQ(Text(*page, V::kInputFrequencyEdit), "546.000");
  EXPECT_TRUE(Shown(*page, V::kInputFrequencyEdit));
  EXPECT_FALSE(Shown(*page, V::kSymbolRateEdit));
  EXPECT_EQ(Combo(*page, V::kConstellationCombo)->currentText(), "4QAM,LDPC0.6");
  EXPECT_EQ(Combo(*page, V::kFrameModeCombo)->currentText(), "595 Fixed");
  EXPECT_EQ(Combo(*page, V::kNetworkCombo)->currentIndex(), -1);  // 3 is not in the list
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kInsertNitCheck)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kInsertSdtCheck)->isChecked());
  Click(*page, V::kSetButton);
  // All 55 bytes, patterned tail included, go back as read.
  EXPECT_EQ(LastSent(0x34), reply);

  Reply(*page, 0x34, {});
  Type(*page, V::kPowerEdit, "90");
  Type(*page, V::kInputFrequencyEdit, "474.5");
  Combo(*page, V::kConstellationCombo)->setCurrentIndex(10);
  Click(*page, V::kSetButton);
  Bytes expected = reply;
  // Power 90 in tenths is 900, and input frequency 474.5 MHz is 474500 kHz.
  Put(expected, 5, 900, 2);
  Put(expected, 25, 474500, 4);
  expected[7] = 10;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(SingleCarrierTest, DtmbConstellationOutsideTheListIsKept) {
  auto page = Bound<CDVBTView>(0);
  Bytes reply = TerrestrialReply();
  // 11 is past the constellation list, so Set writes 11 back unchanged.
  reply[7] = 11;
  Reply(*page, 0x33, reply);
  EXPECT_EQ(Combo(*page, V::kConstellationCombo)->currentIndex(), -1);
  EXPECT_FALSE(Shown(*page, V::kInputFrequencyEdit));
  Type(*page, V::kInputFrequencyEdit, "1");  // hidden: goes back as read
  Click(*page, V::kSetButton);
  EXPECT_EQ(LastSent(0x34), reply);
}

TEST_F(SingleCarrierTest, DvbtOrT2PerReply) {
  auto page = Bound<CDVBTView>(24);
  // With parameter 24, the same 55 bytes lay the page out as DVB-T2 or DVB-T depending on Reply's
  // fourth argument (8 here, 1 further down).
  Reply(*page, 0x33, TerrestrialReply(), 8);
  EXPECT_EQ(page->standard(), V::Standard::kDvbt2);
  EXPECT_EQ(page->controlAs<QLabel>(V::kFrequencyEdit + V::kLabelOffset)->text(), "Frequency:");
  EXPECT_EQ(page->controlAs<QLabel>(V::kFftCombo + V::kLabelOffset)->text(), "FFT Mode");
  EXPECT_TRUE(Shown(*page, V::kFftCombo));
  EXPECT_TRUE(Shown(*page, V::kSymbolRateEdit));
  EXPECT_EQ(Combo(*page, V::kFrameModeCombo)->currentText(), "16QAM");  // modulation, byte 12
  EXPECT_EQ(Combo(*page, V::kPilotCombo)->currentText(), "6_0_MHZ");     // bandwidth, byte 15
  EXPECT_EQ(Text(*page, V::kTsIdEdit), "9");  // the T2 TS ID at 22
  Type(*page, V::kSymbolRateEdit, "7");
  Click(*page, V::kSetButton);
  Bytes expected = TerrestrialReply();
  // Symbol rate 7 goes out as 7000 in bytes 10 and 11; nothing else changes.
  Put(expected, 10, 7000, 2);
  EXPECT_EQ(LastSent(0x34), expected);

  // The next reply in DVB-T lays the page out for DVB-T again.
  Reply(*page, 0x34, {});
  Click(*page, V::kGetButton);
  Reply(*page, 0x33, TerrestrialReply(), 1);
  EXPECT_EQ(page->standard(), V::Standard::kDvbt);
  EXPECT_FALSE(Shown(*page, V::kFftCombo));
  EXPECT_FALSE(Shown(*page, V::kSymbolRateEdit));
  EXPECT_EQ(Combo(*page, V::kCarrierModeCombo)->currentText(), "6M");  // bandwidth
  EXPECT_EQ(Combo(*page, V::kNetworkCombo)->currentText(), "5/6");     // FEC, byte 16
  // Fewer than 55 bytes: nothing changes.
  Click(*page, V::kGetButton);
  const Bytes whole = TerrestrialReply();
  // 54 bytes with the DVB-T2 argument leave the standard at DVB-T, and the reply still ends the
  // wait.
  Reply(*page, 0x33, Bytes(whole.begin(), whole.begin() + 54), 8);
  EXPECT_EQ(page->standard(), V::Standard::kDvbt);
  EXPECT_FALSE(page->isBusy());
}

TEST_F(SingleCarrierTest, DvbsFecListFollowsStandardAndConstellation) {
  auto page = Bound<CDVBTView>(97);
  Reply(*page, 0x33, SatReply());
  auto* fec = Combo(*page, V::kCarrierModeCombo);
  auto* standard = Combo(*page, V::kFrameModeCombo);
  auto* constellation = Combo(*page, V::kConstellationCombo);
  EXPECT_EQ(fec->currentText(), "9/10");
  EXPECT_FALSE(Shown(*page, V::kInsertGroup));
  const auto choose = [&](ListCombo* combo, int index) {
    // setCurrentIndex alone does not emit activated, the Qt signal for an operator's choice, so
    // the helper emits it to run the page's reactions.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  };
  choose(constellation, 0);  // QPSK keeps index 5
  EXPECT_EQ(fec->currentIndex(), 5);
  // The index stays 5, but in the QPSK list 5 is 5/6, where in the 8PSK list it was 9/10.
  EXPECT_EQ(fec->currentText(), "5/6");
  fec->setCurrentIndex(7);
  choose(constellation, 1);  // 8PSK has no index 7: 3
  EXPECT_EQ(fec->currentText(), "5/6");
  EXPECT_EQ(fec->currentIndex(), 3);
  choose(constellation, 0);
  fec->setCurrentIndex(6);
  choose(standard, 0);  // DVB-S: QPSK and index 3
  EXPECT_EQ(fec->currentIndex(), 3);
  EXPECT_EQ(constellation->currentIndex(), 0);
  services.prompts.Clear();
  choose(constellation, 1);
  // 8PSK under DVB-S is refused with this prompt, and the constellation stays QPSK.
  EXPECT_EQ(services.prompts.messages(), QStringList{"1 DVB-S only support QPSK mode !"});
  EXPECT_EQ(constellation->currentIndex(), 0);
  Click(*page, V::kSetButton);
  const Bytes sent = LastSent(0x34);
  // Bytes 9, 7 and 13 carry DVB-S (0), QPSK (0) and FEC index 3.
  EXPECT_EQ(sent[9], 0);
  EXPECT_EQ(sent[7], 0);
  EXPECT_EQ(sent[13], 3);
}

TEST_F(SingleCarrierTest, NumbersThatDoNotFitAreRefused) {
  struct Case {
    int parameter, id;
    QString text, message;
  };
  // Power 7000 in tenths is 70000, too big for two bytes, hence the 0.0 to 6553.5 range. "123456"
  // in power is met with the frequency message instead.
  for (const Case& c : {Case{0, V::kFrequencyEdit, "123456", "Frequency error,over maximum!"},
                        Case{0, V::kPowerEdit, "123456", "Frequency error,over maximum!"},
                        Case{0, V::kPowerEdit, "7000", "Power must be between 0.0 and 6553.5."},
                        Case{97, V::kSymbolRateEdit, "70", "Symbol rate must be between 0.000 and 65.535."},
                        Case{0, V::kTsIdEdit, "65536", "TS ID must be between 0 and 65535."},
                        Case{97, V::kIpInsertEdit, "x", "IP Insert must be between 0 and 65535."}}) {
    SCOPED_TRACE(c.message.toStdString());
    auto page = Bound<CDVBTView>(c.parameter);
    Reply(*page, 0x33, c.parameter == 97 ? SatReply() : TerrestrialReply());
    Type(*page, c.id, c.text);
    ExpectRefused(*page, V::kSetButton, c.message);
  }
}

// --- Multi-channel DTMB ----------------------------------------------------

// Read reply: byte 0, the channel count, then 237 bytes: selector 1, enables
// 0x0B, power 85.5, constellation 10, frame mode 2, interleaving 1, channel
// k at 474 + 8k MHz, 1.0 dB, tables 0x0B, TS ID k+1, NET. ID 5.
Bytes DtmbRecord() {
  Bytes b(237);
  // The background is 0x11 times (index mod 7), so bytes the page alters without cause stand out
  // in the written record.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0x11 * (i % 7));
  b[0] = 1;
  b[1] = 0x0B;
  Put(b, 2, 855, 2);
  b[4] = 10;
  b[5] = 2;
  b[7] = 0;
  b[8] = 1;
  b[9] = 0;
  b[10] = 1;
  b[11] = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    // Channel blocks are 24 bytes long from byte 45. Channel k has its frequency at 45 + 24k,
    // attenuation at +4 (10 means 1.0 dB), tables at +5, TS ID at +6 and NET. ID at +8. Channel 5
    // covers bytes 165 through 188.
    const std::size_t at = 45 + 24 * k;
    Put(b, at, 474000 + 8000 * std::uint32_t(k), 4);
    b[at + 4] = 10;
    b[at + 5] = 0x0B;
    Put(b, at + 6, std::uint32_t(k + 1), 2);
    Put(b, at + 8, 5, 2);
  }
  // Byte 57 is offset 12 inside channel 0's block.
  b[57] = 1;  // PID tracking
  return b;
}
Bytes DtmbReply(std::uint8_t count, const Bytes& record = DtmbRecord()) {
  // Byte 0 stays 0, byte 1 holds the channel count and the 237-byte record follows, so the reply
  // is 239 bytes.
  Bytes b(2 + record.size());
  b[1] = count;
  std::copy(record.begin(), record.end(), b.begin() + 2);
  return b;
}
Bytes WriteOf(const Bytes& record) {
  Bytes b = record;
  // The write is the record plus one trailing zero, 238 bytes, as SetRefusals checks.
  b.push_back(0);
  return b;
}

class Dtmb4Test : public ModulatorPageFixture {};

TEST_F(Dtmb4Test, ReadLaysOutTheReportedChannelsAndSetSendsTheRecordBack) {
  auto page = Bound<Cdtmb4>(101);
  ASSERT_EQ(services.sent.size(), 1u);
  // This page's read carries a single zero byte, and it waits at most 15000, less than the more
  // than 19000 CDVBTView waits.
  EXPECT_EQ(services.sent[0].payload, Bytes{0});
  EXPECT_LE(page->remainingWait().count(), 15000);
  Reply(*page, 0x33, DtmbReply(6));
  EXPECT_EQ(SentCommands(), (Bytes{0x33, 0x02}));
  EXPECT_EQ(page->channelCount(), 6);
  EXPECT_EQ(page->controlAs<QTabBar>(D::kChannelTabs)->count(), 6);
  EXPECT_TRUE(Shown(*page, D::kFrequencyEdit + 5));
  // Channel 5 is at 474 + 8 × 5 = 514 MHz.
  EXPECT_EQ(Text(*page, D::kFrequencyEdit + 5), "514.000");
  EXPECT_EQ(Text(*page, D::kPowerEdit), "85.5");
  EXPECT_EQ(Text(*page, D::kAttenuationEdit), "1.0");
  EXPECT_TRUE(page->controlAs<QCheckBox>(D::kPidTrackingCheck)->isChecked());
  Click(*page, D::kSetButton);
  EXPECT_EQ(LastSent(0x34), WriteOf(DtmbRecord()));

  // One channel hides the tabs; a count outside 1..6 gives four.
  Reply(*page, 0x34, {});
  Click(*page, D::kGetButton);
  Reply(*page, 0x33, DtmbReply(1));
  EXPECT_TRUE(page->control(D::kChannelTabs)->isHidden());
  EXPECT_FALSE(Shown(*page, D::kFrequencyEdit + 1));
  Click(*page, D::kGetButton);
  // 9 is outside 1 to 6, so four channels are laid out and index 4 is hidden.
  Reply(*page, 0x33, DtmbReply(9));
  EXPECT_EQ(page->channelCount(), 4);
  EXPECT_FALSE(Shown(*page, D::kFrequencyEdit + 4));
}

TEST_F(Dtmb4Test, AutomaticFrequenciesAndHiddenChannelsKept) {
  auto page = Bound<Cdtmb4>(99);
  Reply(*page, 0x33, DtmbReply(6));
  // A frequency typed as the operator would fills every later channel 8 MHz apart (474, 482, up to
  // 514), written without decimals.
  TypeAsOperator(*page, D::kFrequencyEdit, "474");
  EXPECT_EQ(Text(*page, D::kFrequencyEdit + 1), "482");
  EXPECT_EQ(Text(*page, D::kFrequencyEdit + 5), "514");
  Click(*page, D::kGetButton);
  Bytes record = DtmbRecord();
  Put(record, 45 + 24 * 5, 900000, 4);
  // Four channels this time, and channel 5's frequency is changed to 900000 kHz in the record.
  Reply(*page, 0x33, DtmbReply(4, record));
  TypeAsOperator(*page, D::kFrequencyEdit, "600");
  EXPECT_EQ(Text(*page, D::kFrequencyEdit + 3), "624");
  EXPECT_EQ(Text(*page, D::kFrequencyEdit + 4), "506.000");  // the device has four channels
  Click(*page, D::kSetButton);
  const Bytes sent = LastSent(0x34);
  // Bytes 141 through 188 (channels 4 and 5) go out exactly as read, 900000 included.
  EXPECT_EQ(Bytes(sent.begin() + 45 + 96, sent.begin() + 45 + 144), Bytes(record.begin() + 45 + 96, record.begin() + 45 + 144));
}

TEST_F(Dtmb4Test, TabChangeKeepsTheLeftChannelWholeOnARefusal) {
  auto page = Bound<Cdtmb4>(101);
  Reply(*page, 0x33, DtmbReply(4));
  auto* tabs = page->controlAs<QTabBar>(D::kChannelTabs);
  // Tab index 2 is selected, and its attenuation and TS ID are edited.
  tabs->setCurrentIndex(2);
  Type(*page, D::kAttenuationEdit, "3.5");
  Type(*page, D::kTsIdEdit, "300");
  tabs->setCurrentIndex(1);  // channel 3 takes its edits
  EXPECT_EQ(Text(*page, D::kTsIdEdit), "2");
  Type(*page, D::kAttenuationEdit, "3.3");
  Type(*page, D::kTsIdEdit, "400");
  services.prompts.Clear();
  tabs->setCurrentIndex(2);  // refused: channel 2 stays as it was, the tab changes
  EXPECT_EQ(services.prompts.messages(), QStringList{"ATT value must be changed with step 0.5."});
  EXPECT_EQ(page->selectedChannel(), 2);
  // The edit area now shows tab 2's stored 3.5, not tab 1's refused 3.3.
  EXPECT_EQ(Text(*page, D::kAttenuationEdit), "3.5");
  Click(*page, D::kSetButton);
  Bytes expected = WriteOf(DtmbRecord());
  // Tab 2's block starts at 45 + 48 = 93: attenuation 35 at byte 97 and TS ID 300 at bytes 99 and
  // 100. Tab 1's 400 never reaches the record.
  expected[45 + 48 + 4] = 35;
  Put(expected, 45 + 48 + 6, 300, 2);
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(Dtmb4Test, SetRefusals) {
  struct Case {
    int parameter, id;
    QString text, message;
  };
  for (const Case& c : {Case{101, D::kFrequencyEdit + 2, "1234567", "RF Frequency value should be '0-9' or '.'"},
                        Case{0, D::kPowerEdit, "85.5", "Power must be between 0 and 65535."},
                        Case{101, D::kPowerEdit, "abc", "Power must be between 0.0 and 6553.5."},
                        Case{101, D::kAttenuationEdit, "1x", "ATT value error,should be 0-9 or ."},
                        Case{0, D::kNetworkIdEdit, "70000", "NET. ID must be between 0 and 65535."}}) {
    SCOPED_TRACE(c.message.toStdString());
    auto page = Bound<Cdtmb4>(c.parameter);
    Reply(*page, 0x33, DtmbReply(c.parameter == 0 ? 1 : 4));
    Type(*page, c.id, c.text);
    ExpectRefused(*page, D::kSetButton, c.message);
  }
  // Whole dB in variant 0, tenths elsewhere.
  for (const auto& [parameter, text, value] : {std::tuple{0, "85", 85}, std::tuple{101, "85.5", 855}}) {
    auto page = Bound<Cdtmb4>(parameter);
    Reply(*page, 0x33, DtmbReply(4));
    Type(*page, D::kPowerEdit, text);
    Click(*page, D::kSetButton);
    const Bytes sent = LastSent(0x34);
    ASSERT_EQ(sent.size(), 238u);
    // Power is read back low byte first, for example 855 = 0x0357.
    EXPECT_EQ(sent[2] | (sent[3] << 8), value);
  }
}

TEST_F(Dtmb4Test, StatusNeedsItsWholeFrameAndNeverTouchesTheControls) {
  auto page = Bound<Cdtmb4>(101);
  Reply(*page, 0x33, DtmbReply(4));
  // Invalid text left in the power field stays there through status replies, which neither check
  // it nor refill it.
  Type(*page, D::kPowerEdit, "abc");
  Bytes status(17);
  status[0] = 0x21;
  Put(status, 1, 38123, 4);
  // Bitrates are 4-byte values starting at byte 1, so the fourth sits at 1 + 3 × 4 = 13, and all
  // four need 17 bytes.
  Put(status, 13, 1000, 4);
  Reply(*page, 0x40, Bytes(status.begin(), status.begin() + 5));  // four bitrates need 17 bytes
  EXPECT_EQ(Text(*page, D::kBitrateEdit), "");
  Reply(*page, 0x40, status);
  EXPECT_EQ(Text(*page, D::kBitrateEdit), "38.123");
  EXPECT_EQ(Text(*page, D::kBitrateEdit + 3), "1.000");
  // Status byte 0x21 has bits 0 and 5 set, and indicator 5 lights.
  EXPECT_TRUE(page->controlAs<StatusIndicator>(D::kLockIndicator + 5)->isOn());
  EXPECT_TRUE(services.prompts.messages().isEmpty());
  EXPECT_EQ(Text(*page, D::kPowerEdit), "abc");
  // The one-channel modulator shows the first bitrate from 5 bytes when byte 0 is 1.
  auto one = Bound<Cdtmb4>(0);
  Reply(*one, 0x33, DtmbReply(1));
  Reply(*one, 0x40, Bytes(status.begin(), status.begin() + 5));
  EXPECT_EQ(Text(*one, D::kBitrateEdit), "38.123");
}

// --- Tuner sources ---------------------------------------------------------

Bytes SourceReply() {
  // A selector in byte 0 (2), then four 75-byte tuner blocks from byte 1. Each block holds
  // frequency at +0, symbol rate at +4 and constellation index t at +6.
  Bytes b(301);
  // Background 0x40 plus (index mod 13), so untouched bytes stand out in the written record.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0x40 + i % 13);
  b[0] = 2;
  for (std::size_t t = 0; t < 4; ++t) {
    const std::size_t at = 1 + 75 * t;
    Put(b, at, 474000 + 8000 * std::uint32_t(t), 4);
    Put(b, at + 4, 6875, 2);
    b[at + 6] = std::uint8_t(t);
  }
  return b;
}

class TunerSourceTest : public ModulatorPageFixture {};

TEST_F(TunerSourceTest, ReadShowsSetSendsBackAndRefusalsSendNothing) {
  auto page = Bound<Ctuner2qam>(0);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x70);
  // The read request carries selector 2, the same value as byte 0 of the reply.
  EXPECT_EQ(services.sent[0].payload, Bytes{2});
  const Bytes reply = SourceReply();
  Reply(*page, 0x70, reply);
  EXPECT_EQ(SentCommands(), (Bytes{0x70, 0x02}));
  EXPECT_EQ(Text(*page, T::kFrequencyEdit + 1), "482.000");
  EXPECT_EQ(Text(*page, T::kSymbolRateEdit), "6.875");
  // Tuner 3's constellation byte is 3, shown as 128-QAM.
  EXPECT_EQ(Combo(*page, T::kConstellationCombo + 3)->currentText(), "128-QAM");
  Click(*page, T::kSetButton);
  // Writes use command 0x71 and carry the 301 read bytes back unchanged.
  EXPECT_EQ(LastSent(0x71), reply);
  Reply(*page, 0x71, {});
  Type(*page, T::kFrequencyEdit + 2, "474.5");
  Click(*page, T::kSetButton);
  Bytes expected = reply;
  // Tuner 2's block starts at 1 + 75 × 2 = 151.
  Put(expected, 1 + 150, 474500, 4);
  EXPECT_EQ(LastSent(0x71), expected);
  Reply(*page, 0x71, {});
  for (const auto& [id, text, message] :
       {std::tuple{int(T::kFrequencyEdit), "123456", "Frequency error,over maximum!"},
        std::tuple{T::kSymbolRateEdit + 1, "70", "Symbol rate must be between 0.000 and 65.535."},
        std::tuple{T::kFrequencyEdit + 3, "", "Frequency must be between 0.000 and 99999.999."}}) {
    // Each refusal starts from a fresh 0x70 reply, so only one field differs from what was read.
    Reply(*page, 0x70, reply);
    Type(*page, id, text);
    ExpectRefused(*page, T::kSetButton, message);
  }
}

TEST_F(TunerSourceTest, ReplyWithoutSelectorOrShortChangesNothing) {
  auto page = Bound<Ctuner2qam>(99);
  Bytes reply = SourceReply();
  // With selector 3 no control fills, yet the wait ends and 0x02 is still sent.
  reply[0] = 3;
  Reply(*page, 0x70, reply);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Text(*page, T::kFrequencyEdit), "");
  EXPECT_EQ(SentCommands(), (Bytes{0x70, 0x02}));
  Click(*page, T::kGetButton);
  const Bytes whole = SourceReply();
  // 300 bytes, one short, fill nothing either.
  Reply(*page, 0x70, Bytes(whole.begin(), whole.begin() + 300));
  EXPECT_EQ(Text(*page, T::kFrequencyEdit), "");
  EXPECT_FALSE(Shown(*page, T::kSymbolRateEdit));
  // Parameter 99 hides the symbol rate and shows the bitrate fields.
  EXPECT_TRUE(Shown(*page, T::kBitrateEdit));
}

TEST_F(TunerSourceTest, StatusShowsLocksBitratesAndQualityOnlyWhenReported) {
  auto page = Bound<Ctuner2qam>(99);
  Bytes status(122);
  // Byte 0x05 sets bits 0 and 2, so indicator 2 lights and indicator 1 does not. The first bitrate
  // sits at bytes 1 through 4.
  status[0] = 0x05;
  Put(status, 1, 38123, 4);
  status[21] = 1;
  status[22] = 80;
  Reply(*page, 0x40, status);
  EXPECT_EQ(Text(*page, T::kBitrateEdit), "38.123");
  EXPECT_TRUE(page->controlAs<StatusIndicator>(T::kLockIndicator + 2)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(T::kLockIndicator + 1)->isOn());
  // With byte 21 at 1, the value 80 in byte 22 is not shown.
  EXPECT_EQ(page->controlAs<QProgressBar>(T::kSignalBar)->value(), 0);
  status[21] = 6;
  Reply(*page, 0x40, Bytes(status.begin(), status.begin() + 121));  // quality needs all 122
  EXPECT_EQ(page->controlAs<QProgressBar>(T::kSignalBar)->value(), 0);
  // With byte 21 at 6 and all 122 bytes present, byte 22 shows as 80 on the bar and as 80%.
  Reply(*page, 0x40, status);
  EXPECT_EQ(page->controlAs<QProgressBar>(T::kSignalBar)->value(), 80);
  EXPECT_EQ(page->controlAs<QLabel>(T::kSignalText)->text(), "80%");
}

}  // namespace
