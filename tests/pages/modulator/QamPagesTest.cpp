/*
 * Drives the QAM/QPSK modulator page (CQamBaseView) and the multiplexer page (CmuxQAM) through
 * fake page services. The tests check which controls each variant shows, what a read reply fills
 * in and which bytes Set sends. The fixture builds a page, shows it and binds it to a fake device,
 * and binding sends the first read. Reply then wraps a payload in a link frame, drops the CRC and
 * hands it to the page as the device's answer. The services object records every command sent and
 * every prompt shown, so each test can read back what went out and what the operator was told.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/framework/ListCombo.h"
#include "pages/modulator/CQamBaseView.h"
#include "pages/modulator/CmuxQAM.h"

namespace {

using Q = CQamBaseView;
using Bytes = std::vector<std::uint8_t>;

// A 43-byte read reply: 474.250 MHz, 12.5 dB, 64QAM, 6.875 MS/s, inverted,
// Annex-A, byte 10 = 2, a reserved block of 0x55, PAT/NIT/CAT inserted,
// port 1234, TS ID 1, NET. ID 0x2222.
const Bytes kQamReply = {
    0x8A, 0x3C, 0x07, 0x00, 0x7D, 0x03, 0xDB, 0x1A, 0x01, 0x00, 0x02,
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
    0x01, 0x00, 0x01, 0x00, 0x01, 0xAB, 0xCD, 0xD2, 0x04,
    0x01, 0x00, 0x22, 0x22, 0x11, 0x22, 0x33, 0x44, 0x55, 0xD2, 0x04,
};

// Bytes 11 through 22 are the twelve 0x55 bytes of kQamReply. CQamBaseView sends these as zeros
// when it writes settings; the mux page does not, as
// MuxPageShowsHexIdentifiersAndSendsEverythingBack shows.
Bytes WithReservedBlockZeroed(Bytes bytes) {
  std::fill(bytes.begin() + 11, bytes.begin() + 23, 0);
  return bytes;
}

// Keeps the first length bytes. The length must not exceed the input's size.
Bytes Short(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// Type code 0x4101 matches the code Reply puts in its frames. In OfflineDeviceButtonsDoNothing a
// liveness of 0 means neither binding nor any button sends a request.
DevicePtr Device(std::int8_t liveness = 3) {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = "qam";
  d->typeCode = 0x4101;
  d->liveness = liveness;
  return d;
}

class QamPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once for the whole suite, before any test builds a page widget.
    QtTestApp();
  }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter = 0) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();  // the page the operator looks at
    // Binding an online device sends the first read (0x33 for these pages), and the page stays
    // busy until a reply to it arrives.
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload) {
    auto frame = BuildLinkFrame(0x4101, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
    // Cuts the trailing kCrcSize checksum bytes, so the page receives the frame without its CRC.
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  static QString Text(CFormTemplateView& page, int id) { return page.controlAs<QLineEdit>(id)->text(); }
  static void Type(CFormTemplateView& page, int id, const QString& text) { page.controlAs<QLineEdit>(id)->setText(text); }
  static void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }
  // What the page sent after the reads.
  Bytes LastSent(std::uint8_t command) const {
    // An empty record fails the test and returns an empty payload, so back() is never called on an
    // empty vector.
    EXPECT_FALSE(services.sent.empty());
    if (services.sent.empty()) return {};
    EXPECT_EQ(services.sent.back().command, command);
    return services.sent.back().payload;
  }

  FakePageServices services;
  DevicePtr device = Device();
};

TEST_F(QamPageTest, VariantsShowTheirOwnControls) {
  struct Case {
    int parameter;
    std::vector<int> shown, hidden;
  };
  const std::vector<int> qamOnly = {Q::kConstellationLabel, Q::kConstellationCombo, Q::kInputInterfaceLabel,
                                    Q::kInputInterfaceCombo, Q::kInsertGroup, Q::kInsertPatCheck, Q::kInsertPmtCheck,
                                    Q::kInsertSdtCheck, Q::kInsertNitCheck, Q::kInsertCatCheck, Q::kIpInsertLabel,
                                    Q::kIpInsertEdit, Q::kCodingTypeLabel, Q::kCodingTypeCombo};
  const std::vector<int> qpskOnly = {Q::kCodeRateLabel, Q::kCodeRateCombo};
  for (const Case& c : {Case{0, qamOnly, qpskOnly}, Case{100, qpskOnly, qamOnly}}) {
    SCOPED_TRACE(c.parameter);
    // Parameter 0 builds the QAM variant and 100 the QPSK variant. The page is never shown here,
    // so isHidden reports the control's own hidden flag and not the visibility of its window.
    CQamBaseView page(services, c.parameter);
    for (int id : c.shown) EXPECT_TRUE(!page.control(id)->isHidden() && page.control(id)->isEnabled()) << id;
    for (int id : c.hidden) EXPECT_TRUE(page.control(id)->isHidden() && !page.control(id)->isEnabled()) << id;
    for (int id : {Q::kFrequencyEdit, Q::kAttenuationEdit, Q::kSymbolRateEdit, Q::kInversionCombo})
      EXPECT_FALSE(page.control(id)->isHidden()) << id;
    EXPECT_EQ(page.controlAs<QLabel>(Q::kFrequencyLabel)->text(), "Output Freq.:");
    EXPECT_EQ(page.controlAs<QPushButton>(Q::kGetButton)->text(), "Get");
    EXPECT_EQ(page.controlAs<QPushButton>(Q::kSetButton)->text(), "Set");
  }
}

TEST_F(QamPageTest, BindingReadsAndTheReplyFillsTheControls) {
  auto page = Bound<CQamBaseView>();
  // The page handles replies to the read (0x33) and to the write (0x34).
  EXPECT_EQ(page->HandledReplyCodes(), (std::vector<std::uint8_t>{0x33, 0x34}));
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x33);
  EXPECT_TRUE(services.sent[0].payload.empty());
  EXPECT_TRUE(page->isBusy());
  // Right after the read goes out, more than 19000 of the wait remain.
  EXPECT_EQ(page->remainingWait().count() > 19000, true);
  // Bytes 8A 3C 07 00, read low byte first, give 0x00073C8A = 474250 kHz, shown as 474.250. Byte 4
  // is 0x7D = 125 tenths, shown as 12.5. Bytes DB 1A give 0x1ADB = 6875, shown as 6.875.
  Reply(*page, 0x33, kQamReply);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Text(*page, Q::kFrequencyEdit), "474.250");
  EXPECT_EQ(Text(*page, Q::kAttenuationEdit), "12.5");
  EXPECT_EQ(Text(*page, Q::kSymbolRateEdit), "6.875");
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kConstellationCombo)->currentText(), "64QAM");
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kInputInterfaceCombo)->currentText(), "DS3-2");
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kInversionCombo)->currentText(), "Yes");
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kCodingTypeCombo)->currentText(), "Annex-A");
  EXPECT_TRUE(page->controlAs<QCheckBox>(Q::kInsertPatCheck)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(Q::kInsertSdtCheck)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(Q::kInsertNitCheck)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(Q::kInsertPmtCheck)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(Q::kInsertCatCheck)->isChecked());
  EXPECT_EQ(Text(*page, Q::kIpInsertEdit), "1234");
  // The network ID 0x2222 is shown in decimal, as 8738.
  EXPECT_EQ(Text(*page, Q::kNetworkIdEdit), QString::number(0x2222));
}

TEST_F(QamPageTest, GetThenUneditedSetSendsWhatWasReadWithTheReservedBlockZeroed) {
  for (int parameter : {0, 100}) {
    SCOPED_TRACE(parameter);
    auto page = Bound<CQamBaseView>(parameter);
    Reply(*page, 0x33, kQamReply);
    Click(*page, Q::kSetButton);
    EXPECT_TRUE(services.prompts.messages().isEmpty()) << services.prompts.messages().join("|").toStdString();
    // Both variants send all 43 read bytes back; only the reserved block changes.
    EXPECT_EQ(LastSent(0x34), WithReservedBlockZeroed(kQamReply));
    EXPECT_TRUE(page->isBusy());
    // The acknowledgement ends the wait and changes no control.
    Type(*page, Q::kFrequencyEdit, "474.25");
    // The typed 474.25 differs from the read 474.250. If the empty 0x34 reply refilled the
    // controls, this text would change.
    Reply(*page, 0x34, {});
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(Text(*page, Q::kFrequencyEdit), "474.25");
  }
}

TEST_F(QamPageTest, EditedFieldsGoOutAndTheRestStaysAsRead) {
  auto page = Bound<CQamBaseView>();
  Reply(*page, 0x33, kQamReply);
  Type(*page, Q::kFrequencyEdit, "306");
  Type(*page, Q::kAttenuationEdit, "3.5");
  Type(*page, Q::kTsIdEdit, "258");
  page->controlAs<QCheckBox>(Q::kInsertSdtCheck)->setChecked(true);
  Click(*page, Q::kSetButton);
  Bytes expected = WithReservedBlockZeroed(kQamReply);
  const Bytes freq = {0x50, 0xAB, 0x04, 0x00};  // 306000 kHz
  std::copy(freq.begin(), freq.end(), expected.begin());
  // 3.5 dB goes out in tenths, as 35.
  expected[4] = 35;
  // Byte 24 is the SDT flag, now set.
  expected[24] = 1;
  // TS ID 258 is 0x0102, written low byte first into bytes 32 and 33.
  expected[32] = 0x02;
  expected[33] = 0x01;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(QamPageTest, SetRefusesInThePagesOrderAndSendsNothing) {
  struct Case {
    int parameter;
    std::vector<std::pair<int, QString>> edits;
    QString message;
  };
  const QString att = "ATT value error,should be 0-9 or .", step = "ATT value must be changed with step 0.5.",
                freq = "Frequency error,over maximum!", symbol = "Symbol rate should be '0-9' or '.'";
  const std::vector<Case> cases = {
      // Attenuation is checked before frequency and symbol rate.
      {0, {{Q::kAttenuationEdit, "1a"}, {Q::kFrequencyEdit, "123456"}, {Q::kSymbolRateEdit, "6,875"}}, att},
      {0, {{Q::kAttenuationEdit, "12.3"}, {Q::kFrequencyEdit, "123456"}}, step},
      {0, {{Q::kAttenuationEdit, "12."}}, step},
      {0, {{Q::kFrequencyEdit, "123456"}, {Q::kSymbolRateEdit, "6,875"}}, freq},
      {0, {{Q::kSymbolRateEdit, "6,875"}}, symbol},
      {100, {{Q::kAttenuationEdit, "20.5"}, {Q::kFrequencyEdit, "123456"}}, "ATT can not > 20 Db"},
      {100, {{Q::kFrequencyEdit, "123456"}}, freq},
      {0, {{Q::kIpInsertEdit, "12a"}}, "IP Insert must be between 0 and 65535."},
      {0, {{Q::kTsIdEdit, "-1"}}, "TS ID must be between 0 and 65535."},
      // Text that is not a number is refused; it used to go out as 0.000 MHz or as its leading number.
      {0, {{Q::kFrequencyEdit, "abc"}}, "Output frequency must be between 0.000 and 99999.999."},
      {0, {{Q::kFrequencyEdit, "474.2.5"}}, "Output frequency must be between 0.000 and 99999.999."},
      {100, {{Q::kSymbolRateEdit, ""}}, "Symbol rate must be between 0.000 and 65.535."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    auto page = Bound<CQamBaseView>(c.parameter);
    Reply(*page, 0x33, kQamReply);
    // Each case starts from a fresh read, then clears the prompts and counts the sends. Only what
    // the Set click produces is checked: exactly one message, no send and no wait.
    services.prompts.Clear();
    const std::size_t sentBefore = services.sent.size();
    for (const auto& [id, text] : c.edits) Type(*page, id, text);
    Click(*page, Q::kSetButton);
    EXPECT_EQ(services.prompts.messages(), QStringList{c.message});
    EXPECT_EQ(services.sent.size(), sentBefore);
    EXPECT_FALSE(page->isBusy());
  }
}

TEST_F(QamPageTest, AcceptedQpskAndQamEntries) {
  struct Case {
    int parameter;
    QString att, freq, symbol;
    std::uint8_t attByte;
    std::uint32_t khz;
    std::uint16_t ksps;
  };
  // QPSK accepts a whole 20 dB as 200 and rounds 3.7 to the nearest half step, giving 35.
  // "474.2500" has only a zero past the third decimal, so it gives 474250 kHz. QAM takes "12.50"
  // as 125.
  for (const Case& c : {Case{100, "20", "474", "6", 200, 474000, 6000}, Case{100, "3.7", "474.2500", "6.9", 35, 474250, 6900},
                        Case{0, "12.50", "474.25", "6.875", 125, 474250, 6875}}) {
    SCOPED_TRACE(c.att.toStdString());
    auto page = Bound<CQamBaseView>(c.parameter);
    Reply(*page, 0x33, kQamReply);
    Type(*page, Q::kAttenuationEdit, c.att);
    Type(*page, Q::kFrequencyEdit, c.freq);
    Type(*page, Q::kSymbolRateEdit, c.symbol);
    Click(*page, Q::kSetButton);
    const Bytes sent = LastSent(0x34);
    ASSERT_EQ(sent.size(), 43u);
    EXPECT_EQ(sent[4], c.attByte);
    // Frequency is 4 bytes in kHz at offset 0, and symbol rate is 2 bytes in kS/s at offset 6,
    // both low byte first.
    EXPECT_EQ(LoadU32(&sent[0], ByteOrder::kLittle), c.khz);
    EXPECT_EQ(LoadU16(&sent[6], ByteOrder::kLittle), c.ksps);
  }
}

TEST_F(QamPageTest, QpskKeepsWhatItsHiddenControlsHeld) {
  auto page = Bound<CQamBaseView>(100);
  Bytes reply = kQamReply;
  reply[4] = 0x7B;  // 12.3 dB shows rounded to a half step
  Reply(*page, 0x33, reply);
  EXPECT_EQ(Text(*page, Q::kAttenuationEdit), "12.5");
  // On the QPSK page, byte 10 = 2 shows as code rate 3/4.
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kCodeRateCombo)->currentText(), "3/4");
  // Controls the QPSK page hides change nothing even when touched.
  page->controlAs<QCheckBox>(Q::kInsertSdtCheck)->setChecked(true);
  Type(*page, Q::kIpInsertEdit, "7");
  page->controlAs<ListCombo>(Q::kCodeRateCombo)->setCurrentIndex(4);
  Click(*page, Q::kSetButton);
  Bytes expected = WithReservedBlockZeroed(reply);
  // The shown 12.5 goes out as 125, not the 123 that was read.
  expected[4] = 125;
  // Code-rate index 4 goes out in byte 10.
  expected[10] = 4;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(QamPageTest, IdentifiersShowOnlyWhileTheLastReplyCarriedThem) {
  auto page = Bound<CQamBaseView>();
  const auto shown = [&] {
    return !page->control(Q::kTsIdEdit)->isHidden() && !page->control(Q::kTsIdLabel)->isHidden() &&
           !page->control(Q::kNetworkIdEdit)->isHidden() && !page->control(Q::kNetworkIdLabel)->isHidden();
  };
  EXPECT_FALSE(shown());
  // 32 bytes fill the main controls but carry no identifiers. 31 bytes fill nothing, as
  // RepliesTooShortOrEmptyChangeNothing shows.
  Reply(*page, 0x33, Short(kQamReply, 32));
  EXPECT_FALSE(shown());
  EXPECT_EQ(Text(*page, Q::kFrequencyEdit), "474.250");
  Reply(*page, 0x33, kQamReply);
  EXPECT_TRUE(shown());
  EXPECT_EQ(Text(*page, Q::kTsIdEdit), "1");
  Reply(*page, 0x33, Short(kQamReply, 42));  // one byte short of the extension
  EXPECT_FALSE(shown());
  // The short form has no identifiers: zeros go out where they would be,
  // and the port goes out twice as always.
  Click(*page, Q::kSetButton);
  Bytes expected = WithReservedBlockZeroed(Short(kQamReply, 32));
  expected.resize(43, 0);
  // Port 1234 (D2 04), read at bytes 30 and 31, goes out again at bytes 41 and 42. Bytes 32
  // through 40 stay zero.
  expected[41] = 0xD2;
  expected[42] = 0x04;
  EXPECT_EQ(LastSent(0x34), expected);
}

TEST_F(QamPageTest, RepliesTooShortOrEmptyChangeNothing) {
  auto page = Bound<CQamBaseView>();
  Reply(*page, 0x33, Short(kQamReply, 31));
  EXPECT_FALSE(page->isBusy());  // the awaited reply still ends the wait
  EXPECT_EQ(Text(*page, Q::kFrequencyEdit), "");
  Click(*page, Q::kSetButton);  // nothing was read yet
  // No reply has been accepted yet, so Set shows the read-before-write prompt, and only the bind's
  // read has been sent.
  EXPECT_EQ(services.prompts.messages(), QStringList{CFormTemplateView::ReadBeforeWriteText()});
  ASSERT_EQ(services.sent.size(), 1u);

  Click(*page, Q::kGetButton);
  Reply(*page, 0x33, kQamReply);
  Click(*page, Q::kGetButton);
  // An empty reply ends the second Get's wait and keeps the values from the earlier full reply.
  Reply(*page, 0x33, {});
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Text(*page, Q::kFrequencyEdit), "474.250");
}

TEST_F(QamPageTest, InputInterfaceOutsideTheListStaysUnselectedAndGoesBack) {
  auto page = Bound<CQamBaseView>();
  Bytes reply = kQamReply;
  reply[10] = 9;
  Reply(*page, 0x33, reply);
  // Input interface 9 has no list entry, so nothing is selected, yet Set writes 9 back rather than
  // a default.
  EXPECT_EQ(page->controlAs<ListCombo>(Q::kInputInterfaceCombo)->currentIndex(), -1);
  Click(*page, Q::kSetButton);
  EXPECT_EQ(LastSent(0x34), WithReservedBlockZeroed(reply));
}

TEST_F(QamPageTest, OfflineDeviceButtonsDoNothing) {
  device->liveness = 0;
  for (int parameter : {0, 100}) {
    auto page = Bound<CQamBaseView>(parameter);
    Click(*page, Q::kGetButton);
    Click(*page, Q::kSetButton);
    // A mux page bound to the same offline device is checked in each pass too.
    auto mux = Bound<CmuxQAM>();
    Click(*mux, CmuxQAM::kGetButton);
    Click(*mux, CmuxQAM::kSetButton);
    EXPECT_FALSE(page->isBusy() || mux->isBusy());
  }
  // Binding an offline device sends no read either, so nothing went out at all.
  EXPECT_TRUE(services.sent.empty());
  EXPECT_TRUE(services.prompts.messages().isEmpty());
}

// 93 bytes: the modulator block (inversion 2 and coding 3 are outside the
// radio pairs), TS ID 0x1a2b, NET. ID 0xff, port 5000, a patterned tail.
Bytes MuxReply() {
  // 50 AB 04 00 is 306000 kHz, and 0x14 is 20 tenths of a dB. Bytes 8 and 9 hold inversion 2 and
  // coding 3.
  Bytes reply = {0x50, 0xAB, 0x04, 0x00, 0x14, 0x03, 0xDB, 0x1A, 0x02, 0x03, 0x07};
  // Bytes 11 through 22 get 0x4B to 0x56, so the test can see whether the mux page zeroes this
  // block.
  for (int i = 11; i < 23; ++i) reply.push_back(std::uint8_t(0x40 + i));
  // TS ID 2B 1A = 0x1A2B, NET. ID FF 00 = 0xFF, and port 88 13 = 0x1388 = 5000, at bytes 23
  // through 28.
  for (std::uint8_t b : {0x2B, 0x1A, 0xFF, 0x00, 0x88, 0x13}) reply.push_back(b);
  // Bytes 29 through 92 hold their own index, for 11 + 12 + 6 + 64 = 93 bytes in all.
  for (int i = 29; i < 93; ++i) reply.push_back(std::uint8_t(i));
  return reply;
}

TEST_F(QamPageTest, MuxPageShowsHexIdentifiersAndSendsEverythingBack) {
  using M = CmuxQAM;
  auto page = Bound<CmuxQAM>();
  // The mux page's first read is 0x33 with an empty payload.
  EXPECT_EQ(LastSent(0x33), Bytes{});
  const Bytes reply = MuxReply();
  Reply(*page, 0x33, reply);
  EXPECT_EQ(Text(*page, M::kFrequencyEdit), "306.000");
  EXPECT_EQ(Text(*page, M::kAttenuationEdit), "2.0");
  EXPECT_EQ(Text(*page, M::kTsIdEdit), "1a2b");
  EXPECT_EQ(Text(*page, M::kNetworkIdEdit), "ff");
  EXPECT_EQ(Text(*page, M::kIpInsertEdit), "5000");
  // Inversion 2 and coding 3 match no radio, so all four stay unchecked.
  for (int id : {M::kInversionNoRadio, M::kInversionYesRadio, M::kAnnexARadio, M::kAnnexBRadio})
    EXPECT_FALSE(page->controlAs<QRadioButton>(id)->isChecked()) << id;
  Click(*page, M::kSetButton);
  // Unlike CQamBaseView, the mux page sends back all 93 bytes, reserved block included.
  EXPECT_EQ(LastSent(0x34), reply);

  // Radios and hexadecimal identifiers as the operator sets them.
  page->controlAs<QRadioButton>(M::kInversionYesRadio)->setChecked(true);
  page->controlAs<QRadioButton>(M::kAnnexBRadio)->setChecked(true);
  Type(*page, M::kTsIdEdit, "FFFF");
  // The first Set's acknowledgement arrives before the second Set is clicked.
  Reply(*page, 0x34, {});
  Click(*page, M::kSetButton);
  Bytes expected = reply;
  // Yes and Annex-B write 1 into bytes 8 and 9. "FFFF", taken as hex, fills both TS ID bytes.
  expected[8] = 1;
  expected[9] = 1;
  expected[23] = expected[24] = 0xFF;
  EXPECT_EQ(LastSent(0x34), expected);
  // A later read with the pair set checks exactly one of it.
  Reply(*page, 0x33, expected);
  EXPECT_TRUE(page->controlAs<QRadioButton>(M::kInversionYesRadio)->isChecked());
  EXPECT_FALSE(page->controlAs<QRadioButton>(M::kInversionNoRadio)->isChecked());
}

TEST_F(QamPageTest, MuxPageRefusals) {
  using M = CmuxQAM;
  struct Case {
    int id;
    QString text;
    QString message;
  };
  // Identifiers are read as hexadecimal: "10000" is 0x10000, one past 0xFFFF, and "g" is not a hex
  // digit.
  for (const Case& c : {Case{M::kTsIdEdit, "10000", "TS ID must be between 0x0 and 0xFFFF."},
                        Case{M::kNetworkIdEdit, "12g", "NET. ID must be between 0x0 and 0xFFFF."},
                        Case{M::kFrequencyEdit, "abc", "Output frequency must be between 0.000 and 99999.999."},
                        Case{M::kIpInsertEdit, "65536", "IP Insert must be between 0 and 65535."},
                        Case{M::kAttenuationEdit, "2.2", "ATT value must be changed with step 0.5."},
                        Case{M::kSymbolRateEdit, "6.8.7", "Symbol rate must be between 0.000 and 65.535."}}) {
    SCOPED_TRACE(c.text.toStdString());
    auto page = Bound<CmuxQAM>();
    Reply(*page, 0x33, MuxReply());
    services.prompts.Clear();
    const std::size_t sentBefore = services.sent.size();
    Type(*page, c.id, c.text);
    Click(*page, M::kSetButton);
    EXPECT_EQ(services.prompts.messages(), QStringList{c.message});
    EXPECT_EQ(services.sent.size(), sentBefore);
  }
}

TEST_F(QamPageTest, MuxSetBeforeGetIsRefused) {
  auto page = Bound<CmuxQAM>();
  // 92 bytes, one short of the mux reply, are not taken, so the following Set counts as having
  // nothing read.
  Reply(*page, 0x33, Short(MuxReply(), 92));
  Click(*page, CmuxQAM::kSetButton);
  EXPECT_EQ(services.prompts.messages(), QStringList{CFormTemplateView::ReadBeforeWriteText()});
  EXPECT_EQ(services.sent.size(), 1u);
}

}  // namespace
