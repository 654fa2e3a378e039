/*
 * Tests the QAM/DVB-T modulator page in the variants chosen by its parameter. Binding sends a 0x33
 * read, and its reply fills the controls before a 0x02 version request follows. Set sends 0x34
 * with the bytes as read, changing only the edited fields, after checks that run in a fixed order.
 * 0x40 status replies fill the bitrates, their extremes and the lock lamps. Parameter 38 selects
 * the DVB-T layout, and parameter 102 a 16-channel layout that shows one tab per module. Every
 * fixture fills unused bytes with a pattern, so any byte the page overwrote would show up.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>

#include "ModulatorPageFixture.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/modulator/Cqam4.h"

namespace {

using C = Cqam4;
using Bytes = std::vector<std::uint8_t>;

// A 542-byte read reply: 6.875 MS/s, 64QAM, power 95, interval 8, RF-1, RF-2
// and RF-4 on; carriers at 474, 482, 490, 498 MHz with 2.0, 2.5, 3.0, 3.5 dB,
// PAT+SDT+PMT (0x0B, plus an unnamed bit 0x40 on RF-2), TS IDs 1..4, NET. ID
// 0x1234; MUX closed, scrambler enabled; every kept byte patterned.
Bytes QamReply() {
  // Each byte starts as 0xA0 + i % 31, so a byte the page should keep differs from zero and from
  // its neighbours.
  Bytes b(542);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0xA0 + i % 31);
  // The symbol rate is in kS/s: 6875 is shown as 6.875.
  Put(b, 0, 6875, 2);
  b[2] = 2;
  b[3] = 95;
  b[4] = 8;
  // Byte 5 holds one output bit per RF: 0x0B is bit 0 (RF-1), bit 1 (RF-2) and bit 3 (RF-4).
  b[5] = 0x0B;
  for (std::size_t k = 0; k < 4; ++k) {
    // Carrier blocks are 70 bytes long from byte 6. Each holds the frequency in kHz, the
    // attenuation in tenths of a dB at +4, the table bits at +5, the TS ID at +6 and the NET. ID
    // at +8.
    const std::size_t at = 6 + 70 * k;
    Put(b, at, 474000 + 8000 * std::uint32_t(k), 4);
    b[at + 4] = std::uint8_t(20 + 5 * k);
    b[at + 5] = k == 1 ? 0x4B : 0x0B;
    Put(b, at + 6, std::uint32_t(k + 1), 2);
    Put(b, at + 8, 0x1234, 2);
  }
  // Byte 286 holds the MUX setting and byte 287 the scrambler setting.
  b[286] = 0;
  b[287] = 1;
  return b;
}

// A 324-byte DVB-T reply: RF-1..RF-3 on, power 900, 64QAM, guard 1/8, 8K,
// 7M, FEC 3/4, carriers 474, 481, 488 (RF-4 at 999 MHz, unused).
Bytes DvbtReply() {
  Bytes b(324);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0x30 + i % 17);
  // The DVB-T form puts its output bits in byte 0 and its 70-byte carrier blocks from byte 14.
  b[0] = 0x07;
  Put(b, 1, 900, 2);
  // Bytes 3, 4, 9, 11 and 12 are the constellation, guard interval, transmission mode, bandwidth
  // and FEC indices.
  b[3] = 2;
  b[4] = 2;
  b[9] = 1;
  b[11] = 1;
  b[12] = 2;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t at = 14 + 70 * k;
    Put(b, at, k == 3 ? 999000 : 474000 + 7000 * std::uint32_t(k), 4);
    b[at + 4] = 10;
    b[at + 5] = 0x01;
    Put(b, at + 6, 7, 2);
    Put(b, at + 8, 9, 2);
  }
  return b;
}

// A lock byte followed by four 4-byte rates; a smaller `size` drops the rates that do not fit.
Bytes Status(std::uint8_t locks, std::array<std::uint32_t, 4> rates, std::size_t size = 17) {
  Bytes b(size);
  b[0] = locks;
  // At size 16 only three rates fit, since the fourth would need bytes 13-16.
  for (std::size_t k = 0; k < 4 && 1 + 4 * k + 4 <= size; ++k) Put(b, 1 + 4 * k, rates[k], 4);
  return b;
}

class Cqam4Test : public ModulatorPageFixture {};

TEST_F(Cqam4Test, ReadShowsTheRecordAndUneditedSetSendsItBack) {
  auto page = Bound<Cqam4>(17);
  EXPECT_EQ(page->HandledReplyCodes(), (Bytes{0x33, 0x34, 0x40}));
  EXPECT_EQ(SentCommands(), Bytes{0x33});
  // The wait on the read counts down from just over 14000 of its units.
  EXPECT_GT(page->remainingWait().count(), 14000);
  EXPECT_LE(page->remainingWait().count(), 15000);
  const Bytes reply = QamReply();
  Reply(*page, 0x33, reply);
  EXPECT_EQ(SentCommands(), (Bytes{0x33, 0x02}));  // the version request follows the read
  EXPECT_EQ(Text(*page, C::kSymbolRateEdit), "6.875");
  EXPECT_EQ(Combo(*page, C::kConstellationCombo)->currentText(), "64QAM");
  EXPECT_EQ(Text(*page, C::kPowerEdit), "95");
  EXPECT_EQ(Text(*page, C::kIntervalEdit), "8");
  EXPECT_EQ(Text(*page, C::kFrequencyEdit + 3), "498.000");
  EXPECT_EQ(Text(*page, C::kAttenuationEdit + 1), "2.5");
  EXPECT_EQ(Text(*page, C::kTsIdEdit + 2), "3");
  EXPECT_EQ(Text(*page, C::kNetworkIdEdit), QString::number(0x1234));
  EXPECT_FALSE(page->controlAs<QCheckBox>(C::kOutputCheck + 2)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(C::kOutputCheck + 3)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(C::kPmtCheck + 1)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(C::kNitCheck + 1)->isChecked());
  EXPECT_EQ(Combo(*page, C::kMuxCombo)->currentText(), "Close");
  EXPECT_EQ(Combo(*page, C::kScramblerCombo)->currentText(), "Enable");

  Click(*page, C::kSetButton);
  EXPECT_EQ(LastSent(0x34), reply);

  // Edits land in their bytes; the unnamed table bit of RF-2 stays.
  Reply(*page, 0x34, {});
  Type(*page, C::kAttenuationEdit + 1, "10");
  Check(*page, C::kNitCheck + 1, true);
  Check(*page, C::kOutputCheck + 2, true);
  Type(*page, C::kTsIdEdit + 3, "65535");
  Combo(*page, C::kMuxCombo)->setCurrentIndex(1);
  Click(*page, C::kSetButton);
  Bytes expected = reply;
  // Checking RF-3's output sets bit 2: 0x0B becomes 0x0F.
  expected[5] = 0x0F;
  // "10" dB is stored in tenths, 100, at RF-2's block (6 + 70 = 76).
  expected[76 + 4] = 100;
  // NIT is bit 0x04, and RF-2's unnamed 0x40 stays: 0x4B becomes 0x4F.
  expected[76 + 5] = 0x4F;
  // RF-4's block starts at 6 + 210 = 216.
  expected[216 + 6] = expected[216 + 7] = 0xFF;
  expected[286] = 1;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(Cqam4Test, SetRefusesInThePagesOrder) {
  struct Case {
    int parameter;
    std::vector<std::pair<int, QString>> edits;
    QString message;
  };
  const QString freq = "Frequency error,over maximum!";
  // In each case the first edit is the one reported, which shows the checks run from frequency
  // through power, interval, attenuation and then the identifiers.
  const std::vector<Case> cases = {
      {0, {{C::kFrequencyEdit + 3, "555"}, {C::kAttenuationEdit, "x"}}, "Error:555-474=81 > 80;Can not set !!!"},
      // Six integer digits within the span.
      {0, {{C::kFrequencyEdit + 1, "000482"}, {C::kSymbolRateEdit, "6,8"}}, freq},
      {0, {{C::kSymbolRateEdit, "6,8"}, {C::kPowerEdit, "300"}}, "Symbol rate should be '0-9' or '.'"},
      {0, {{C::kPowerEdit, "300"}, {C::kAttenuationEdit, "x"}}, "Power must be between 0 and 255."},
      {0, {{C::kIntervalEdit, "8a"}}, "Interval Freq. must be between 0 and 255."},
      {0, {{C::kAttenuationEdit + 2, "1a"}}, "ATT value error,should be 0-9 or ."},
      {0, {{C::kAttenuationEdit + 2, "1.3"}}, "ATT value must be changed with step 0.5."},
      {18, {{C::kTsIdEdit + 1, "65536"}}, "TS ID must be between 0 and 65535."},
      {35, {{C::kNetworkIdEdit, "abc"}}, "NET. ID must be between 0 and 65535."},
      {38, {{C::kFrequencyEdit + 2, "123456"}}, freq},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    auto page = Bound<Cqam4>(c.parameter);
    Reply(*page, 0x33, c.parameter == 38 ? DvbtReply() : QamReply());
    for (const auto& [id, text] : c.edits) Type(*page, id, text);
    ExpectRefused(*page, C::kSetButton, c.message);
  }
  // A span of exactly 80 passes.
  services.prompts.Clear();
  auto page = Bound<Cqam4>(0);
  Reply(*page, 0x33, QamReply());
  Type(*page, C::kFrequencyEdit + 3, "554");
  Click(*page, C::kSetButton);
  EXPECT_TRUE(services.prompts.messages().isEmpty());
  // The accepted Set still sends the full 542-byte block.
  EXPECT_EQ(LastSent(0x34).size(), 542u);
}

TEST_F(Cqam4Test, EachVariantShowsItsOwnControls) {
  struct Case {
    int parameter;
    int outputs, locks;
    bool identifiers, symbolRate, switches, dvbt, patBox, nitBox;
  };
  // The fields are the parameter, the number of shown outputs and lock lamps, and which control
  // groups each variant shows.
  for (const Case& c : {Case{0, 4, 0, false, true, false, false, false, false},
                        Case{16, 4, 5, false, true, false, false, true, true},
                        Case{17, 4, 0, true, true, true, false, true, true},
                        Case{18, 4, 8, true, true, false, false, true, true},
                        Case{19, 1, 8, true, false, false, false, true, true},
                        Case{34, 4, 4, false, true, false, false, false, true},
                        Case{35, 4, 0, true, true, false, false, true, true},
                        Case{38, 3, 0, true, false, false, true, true, true}}) {
    SCOPED_TRACE(c.parameter);
    // The page is built without binding, so nothing is read; visibility depends only on the
    // parameter.
    Cqam4 page(services, c.parameter);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Shown(page, C::kOutputGroup + k), k < c.outputs) << k;
    EXPECT_EQ(Shown(page, C::kLockGroup), c.locks > 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Shown(page, C::kLockIndicator + i), i < c.locks) << i;
    EXPECT_EQ(Shown(page, C::kTsIdEdit), c.identifiers);
    EXPECT_EQ(Shown(page, C::kNetworkIdEdit), c.identifiers);
    EXPECT_EQ(Shown(page, C::kSymbolRateEdit), c.symbolRate);
    EXPECT_EQ(Shown(page, C::kMuxCombo), c.switches);
    EXPECT_EQ(Shown(page, C::kBandwidthCombo), c.dvbt);
    EXPECT_EQ(Shown(page, C::kPowerEdit), c.symbolRate);
    EXPECT_EQ(Shown(page, C::kPatCheck + 1), c.patBox);
    EXPECT_EQ(Shown(page, C::kNitCheck + 1), c.nitBox);
    EXPECT_EQ(Shown(page, C::kOutputCheck), c.parameter != 19);
    EXPECT_EQ(Shown(page, C::kAttenuationEdit), c.parameter != 19);
    EXPECT_EQ(page.controlAs<QLabel>(C::kFrequencyLabel)->text(),
              c.parameter == 19 ? "Total Bitrate:" : "Frequency(MHz):");
    // DVB-T lists three constellations, the others five.
    EXPECT_EQ(Combo(page, C::kConstellationCombo)->count(), c.dvbt ? 3 : 5);
  }
}

TEST_F(Cqam4Test, DvbtCorrectsWhatItsRulesCorrectAndKeepsTheRest) {
  auto page = Bound<Cqam4>(38);
  Bytes reply = DvbtReply();
  // Each out-of-range index here is shown as a fixed choice and written back as that choice's
  // index.
  reply[3] = 7;   // constellation above 2: 64QAM
  reply[4] = 4;   // guard interval outside the list: unselected, sent back
  reply[9] = 3;   // transmission mode above 1: 8K
  reply[11] = 5;  // bandwidth above 2: 8M
  reply[12] = 6;  // FEC above 4: 5/6
  Reply(*page, 0x33, reply);
  EXPECT_EQ(Combo(*page, C::kConstellationCombo)->currentText(), "64QAM");
  EXPECT_EQ(Combo(*page, C::kGuardIntervalCombo)->currentIndex(), -1);
  EXPECT_EQ(Combo(*page, C::kTransmodeCombo)->currentText(), "8K");
  EXPECT_EQ(Combo(*page, C::kBandwidthCombo)->currentText(), "8M");
  EXPECT_EQ(Combo(*page, C::kFecRateCombo)->currentText(), "5/6");
  Click(*page, C::kSetButton);
  Bytes expected = reply;
  // The written indices show 64QAM is 2, 8K is 1, 8M is 0 and 5/6 is 3; the guard interval goes
  // back as 4.
  expected[3] = 2;
  expected[9] = 1;
  expected[11] = 0;
  expected[12] = 3;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(Cqam4Test, AutomaticFrequenciesFillOnlyShownOutputsAndHiddenOnesGoBackAsRead) {
  {
    auto page = Bound<Cqam4>(0);
    Reply(*page, 0x33, QamReply());
    TypeAsOperator(*page, C::kFrequencyEdit, "474.5");
    // Filled values step 8 MHz from 474, not 474.5, and carry no decimals.
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 1), "482");
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 3), "498");
  }
  {
    auto page = Bound<Cqam4>(38);
    Reply(*page, 0x33, DvbtReply());
    Combo(*page, C::kBandwidthCombo)->setCurrentIndex(2);  // 6M
    TypeAsOperator(*page, C::kFrequencyEdit, "474");
    // With 6M chosen the step is 6 MHz.
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 1), "480");
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 2), "486");
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 3), "999.000");  // RF-4 is not shown
    Click(*page, C::kSetButton);
    const Bytes sent = LastSent(0x34);
    const Bytes read = DvbtReply();
    // RF-4's block is 14 + 210 = 224 to 293.
    const Bytes rf4(read.begin() + 224, read.begin() + 294);
    EXPECT_EQ(Bytes(sent.begin() + 224, sent.begin() + 294), rf4);
    // RF-3's frequency starts at 14 + 140 and is little-endian, so its first byte is 0x70.
    EXPECT_EQ(sent[14 + 140], 0x70);  // 486000 kHz = 0x076A70
  }
  {
    // The bitrate variant: one output, no span check, RF-2..RF-4 untouched.
    auto page = Bound<Cqam4>(19);
    Bytes reply = QamReply();
    Put(reply, 6 + 70 * 3, 900000, 4);
    Reply(*page, 0x33, reply);
    // In this variant the first field is a bitrate: 38.5 is stored as 38500 at bytes 6-9.
    TypeAsOperator(*page, C::kFrequencyEdit, "38.5");
    EXPECT_EQ(Text(*page, C::kFrequencyEdit + 1), "482.000");
    Click(*page, C::kSetButton);
    Bytes expected = reply;
    Put(expected, 6, 38500, 4);
    EXPECT_EQ(LastSent(0x34), expected);
  }
}

TEST_F(Cqam4Test, StatusFillsBitratesMinMaxAndLocksOnlyFromWholeFrames) {
  auto page = Bound<Cqam4>(18);
  Reply(*page, 0x33, QamReply());
  // A status needs all 17 bytes, and a shorter one leaves the fields and lamps untouched.
  Reply(*page, 0x40, Status(0xFF, {1, 2, 3, 4}, 16));  // one byte short: ignored
  EXPECT_EQ(Text(*page, C::kRealTimeEdit), "");
  EXPECT_FALSE(page->controlAs<StatusIndicator>(C::kLockIndicator)->isOn());
  Reply(*page, 0x40, Status(0x81, {38000, 38123, 0, 5}));
  EXPECT_EQ(Text(*page, C::kRealTimeEdit + 1), "38.123");
  // Lock byte 0x81 sets bits 0 and 7, lighting lamps 0 and 7.
  EXPECT_TRUE(page->controlAs<StatusIndicator>(C::kLockIndicator)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(C::kLockIndicator + 1)->isOn());
  EXPECT_TRUE(page->controlAs<StatusIndicator>(C::kLockIndicator + 7)->isOn());
  Reply(*page, 0x40, Status(0, {39000, 38000, 0, 5}, 122));  // a longer form reads the same
  // Channel 0 saw 38000 and then 39000, so they become its minimum and maximum.
  EXPECT_EQ(Text(*page, C::kMaxEdit), "39.000");
  EXPECT_EQ(Text(*page, C::kMinEdit), "38.000");
  EXPECT_EQ(Text(*page, C::kMinEdit + 1), "38.000");
  EXPECT_EQ(Text(*page, C::kMaxEdit + 1), "38.123");
  // After "Get" the next sample sets both.
  Click(*page, C::kGetButton);
  Reply(*page, 0x40, Status(0, {38500, 38000, 0, 5}));
  EXPECT_EQ(Text(*page, C::kMaxEdit), "38.500");
  EXPECT_EQ(Text(*page, C::kMinEdit), "38.500");
}

TEST_F(Cqam4Test, ShortOrEmptyReadChangesNothingButEndsTheWaitAndAsksForVersions) {
  auto page = Bound<Cqam4>(0);
  Bytes reply = QamReply();
  // One byte short of 542, so the read is refused as a whole.
  reply.resize(541);
  Reply(*page, 0x33, reply);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Text(*page, C::kSymbolRateEdit), "");
  EXPECT_EQ(SentCommands(), (Bytes{0x33, 0x02}));
  Click(*page, C::kGetButton);
  Reply(*page, 0x33, {});
  EXPECT_FALSE(page->isBusy());
  // Each failed read still ends the wait and still asks for versions.
  EXPECT_EQ(SentCommands(), (Bytes{0x33, 0x02, 0x33, 0x02}));
}

TEST_F(Cqam4Test, ConstellationOutsideTheListStaysUnselectedAndGoesBack) {
  auto page = Bound<Cqam4>(0);
  Bytes reply = QamReply();
  // Index 6 is outside the five constellations, so nothing is selected and 6 is sent back.
  reply[2] = 6;
  Reply(*page, 0x33, reply);
  EXPECT_EQ(Combo(*page, C::kConstellationCombo)->currentIndex(), -1);
  Click(*page, C::kSetButton);
  EXPECT_EQ(LastSent(0x34), reply);
}

// A 588-byte 16-channel read reply: header 0x5A, `modules`, six more header
// bytes; module m at 6.875 MS/s, interval 8; channel c at 474 + 8c MHz,
// TS ID c + 1; patterned kept bytes.
Bytes Qam16Reply(std::uint8_t modules) {
  // 588 bytes: an 8-byte header followed by four 145-byte module blocks.
  Bytes b(588);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0x20 + i % 23);
  b[0] = 0x5A;
  b[1] = modules;
  for (std::size_t m = 0; m < 4; ++m) {
    const std::size_t block = 8 + 145 * m;
    Put(b, block, 6875, 2);
    b[block + 2] = 2;
    b[block + 4] = 8;
    b[block + 5] = 0x0F;
    for (std::size_t c = 0; c < 4; ++c) {
      // Each module holds four 26-byte channel blocks, starting 6 bytes into the module. Channel c
      // of module m is at 474 + 8(4m + c) MHz.
      const std::size_t at = block + 6 + 26 * c;
      Put(b, at, 474000 + 8000 * std::uint32_t(4 * m + c), 4);
      b[at + 4] = 10;
      b[at + 5] = 0x0B;
      Put(b, at + 6, std::uint32_t(4 * m + c + 1), 2);
    }
  }
  return b;
}

TEST_F(Cqam4Test, SixteenChannelsShowOneTabPerModule) {
  auto page = Bound<Cqam4>(102);
  ASSERT_EQ(services.sent.size(), 1u);
  // The 16-channel read request carries 8 zero bytes.
  EXPECT_EQ(services.sent[0].payload, Bytes(8, 0));
  const Bytes reply = Qam16Reply(2);
  Reply(*page, 0x33, reply);
  auto* tabs = page->controlAs<QTabBar>(C::kModuleTabs);
  ASSERT_EQ(tabs->count(), 2);
  // Two modules give two tabs of four channels each.
  EXPECT_EQ(tabs->tabText(1), "Channel 5-8");
  EXPECT_FALSE(Shown(*page, C::kPowerEdit));
  EXPECT_EQ(Text(*page, C::kFrequencyEdit + 3), "498.000");
  Click(*page, C::kSetButton);
  EXPECT_EQ(LastSent(0x34), reply);  // the header goes back as read

  // A count outside 1..4 keeps the old data.
  for (std::uint8_t bad : {0, 5}) {
    services.prompts.Clear();
    // The bad count is refused with "Module Error", and the earlier data and tabs stay.
    Reply(*page, 0x33, Qam16Reply(bad));
    QCoreApplication::processEvents();  // messages raised by a reply show after it
    EXPECT_EQ(services.prompts.messages(), QStringList{"Module Error"});
    EXPECT_EQ(tabs->count(), 2);
  }

  // The tab left takes its edits; the new one shows its module, MIN/MAX start over.
  Type(*page, C::kFrequencyEdit, "500");
  Type(*page, C::kTsIdEdit + 1, "77");
  // A 65-byte status is a lock byte followed by 16 four-byte rates.
  Reply(*page, 0x40, Bytes(65, 1));
  tabs->setCurrentIndex(1);
  EXPECT_EQ(page->moduleTab(), 1);
  EXPECT_EQ(page->controlAs<QCheckBox>(C::kOutputCheck)->text(), "RF-5");
  // Module 1's first channel is at 474 + 8 × 4 = 506.
  EXPECT_EQ(Text(*page, C::kFrequencyEdit), "506.000");
  // The extremes restart when the tab changes.
  EXPECT_EQ(Text(*page, C::kMaxEdit), "0");
  Bytes status(65);
  // Channel c of module m has its rate at 1 + 16m + 4c.
  Put(status, 1 + 16 + 4, 38123, 4);  // module 1, channel 1
  Reply(*page, 0x40, status);
  EXPECT_EQ(Text(*page, C::kRealTimeEdit + 1), "38.123");
  // A refused edit leaves module 1's block whole; the tab still changes.
  Type(*page, C::kAttenuationEdit, "1.3");
  Type(*page, C::kTsIdEdit, "99");
  tabs->setCurrentIndex(0);
  // The refused edit is not stored, so module 1's TS ID of 99 is lost, yet the tab still changes.
  EXPECT_EQ(services.prompts.messages().last(), "ATT value must be changed with step 0.5.");
  EXPECT_EQ(page->moduleTab(), 0);
  EXPECT_EQ(Text(*page, C::kFrequencyEdit), "500.000");
  Click(*page, C::kSetButton);
  Bytes expected = reply;
  Put(expected, 8 + 6, 500000, 4);
  // Channel 1 of module 0 has its TS ID at 8 + 6 + 26 + 6 = 46.
  Put(expected, 8 + 6 + 26 + 6, 77, 2);
  EXPECT_EQ(LastSent(0x34), expected);

  // Fewer modules than the tab shown: back to the first.
  Reply(*page, 0x34, {});
  tabs->setCurrentIndex(1);
  Reply(*page, 0x33, Qam16Reply(1));
  // One module leaves one tab, and the page falls back to tab 0.
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(page->moduleTab(), 0);
}

}  // namespace
