/*
 * Covers the single-standard tuner inputs. DecodeReply picks the tuner count and the optional
 * extension from a reply's length, marker byte and parameter. The form turns a record into text
 * rows and back again, and DvbsMonitorStatus reads level, counter and lock bytes. TunerBytes and
 * Reply build replies of 29-byte records followed by a 97-byte extension that begins with the
 * marker. The write cases compare BuildTunerWrite's payload with the reply itself, so any byte the
 * form does not edit must go out exactly as read, and a refusal must leave the payload empty.
 */
#include <gtest/gtest.h>

#include "pages/receiver/DvbsMonitorStatus.h"
#include "pages/receiver/TunerInputForm.h"
#include "pages/receiver/TunerInputs.h"
#include "wire/WireRecord.h"

namespace {

namespace R = TunerInputRecord;
namespace T = TunerInputs;
using Bytes = std::vector<std::uint8_t>;

// One 29-byte record: LNB 9750.000, 11000.000 MHz, 27.500 MS/s, vertical,
// 22 kHz on, DiSEqC B, reserved bytes 0x5A, switch 1.
Bytes TunerBytes() {
  // Little-endian LNB 0x94C5F0 = 9750000 kHz, frequency 0xA7D8C0 = 11000000 kHz and symbol rate
  // 0x6B6C = 27500 kS/s, then polarisation 1, 22 kHz 1 and DiSEqC 2 in bytes 10 to 12.
  Bytes r = {0xF0, 0xC5, 0x94, 0x00, 0xC0, 0xD8, 0xA7, 0x00, 0x6C, 0x6B, 0x01, 0x01, 0x02};
  r.insert(r.end(), 4, 0x5A);
  // Byte 17 is the switch; the 0x5A filler around it must come back unchanged on write.
  r.push_back(0x01);
  r.insert(r.end(), 11, 0x5A);
  return r;
}

// `tuners` records, then the marker and a 96-byte block (192.168.1.20,
// port 1234, MAC 00-11-22-33-44-55, the rest 0x77) when `extension`.
Bytes Reply(std::size_t tuners, bool extension) {
  Bytes out;
  for (std::size_t i = 0; i < tuners; ++i) {
    const Bytes r = TunerBytes();
    out.insert(out.end(), r.begin(), r.end());
  }
  if (extension) {
    // The port is 0x04D2 = 1234 in bytes 5 and 6 of the extension and the MAC is in bytes 7 to 12;
    // the 84 filler bytes bring the extension to 97.
    const Bytes block = {T::kExtensionMarker, 192, 168, 1, 20, 0xD2, 0x04, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), 84, 0x77);
  }
  return out;
}

TEST(TunerInputs, RepliesAreReadByLengthAndTheExtensionOnlyBehindItsMarker) {
  struct Case {
    int parameter;
    Bytes payload;
    std::size_t tuners;
    bool extension;
  };
  Bytes wrongMarker = Reply(4, true);
  // Byte 116 = 4 × 29 is where a four-tuner reply's marker sits; zeroed, the extension is not
  // recognised and its 97 bytes are left out of the write.
  wrongMarker[116] = 0x00;
  Bytes cutExtension = Reply(6, true);
  // Cut from 271 to 270 bytes, the reply no longer holds a whole extension after six records.
  cutExtension.resize(270);
  const Case cases[] = {
      {0, Reply(4, false), 4, false},
      {0, Reply(4, true), 4, true},
      {0, wrongMarker, 4, false},
      {35, Reply(6, false), 6, false},
      {35, Reply(6, true), 6, true},  // 271 bytes: six tuners and the extension, not eight
      {36, Reply(6, true), 6, true},
      {36, cutExtension, 8, false},   // 270 bytes: no whole extension, so eight bare records
      {37, Reply(8, false), 8, false},
      {37, Reply(8, true), 8, true},
      {39, Reply(16, false), 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parameter << " " << c.payload.size());
    const auto record = T::DecodeReply(c.parameter, c.payload);
    ASSERT_TRUE(record);
    EXPECT_EQ(T::TunerCount(record->layout()), c.tuners);
    EXPECT_EQ(T::HasExtension(*record), c.extension);
    // Sent back unchanged: the records, and the extension only when it came.
    const Bytes expected(c.payload.begin(),
                         c.payload.begin() + std::ptrdiff_t(c.tuners * R::kSize + (c.extension ? 97 : 0)));
    EXPECT_EQ(T::EncodeWrite(*record), expected);
  }
  // Each refused length is one byte short of whole records: 115 = 4 × 29 − 1, 173 = 6 × 29 − 1 and
  // 463 = 16 × 29 − 1.
  EXPECT_FALSE(T::DecodeReply(0, Bytes(115, 0)));
  EXPECT_FALSE(T::DecodeReply(37, Bytes(173, 0)));
  EXPECT_FALSE(T::DecodeReply(39, Bytes(463, 0)));
}

// The hidden-column case passes its own columns, and the others use the defaults.
TunerInputForm FormOf(const WireRecord& record, TunerColumns columns = {}) {
  return TunerFormFromRecord(record, columns);
}

TEST(TunerInputForm, ReadShowsTheRecordsAndAnUneditedWriteSendsThemBack) {
  const auto record = *T::DecodeReply(37, Reply(8, true));
  const TunerInputForm form = FormOf(record);
  ASSERT_EQ(form.rows.size(), 8u);
  EXPECT_EQ(form.rows[0].lnbFrequency, "9750.000");
  EXPECT_EQ(form.rows[0].frequency, "11000.000");
  EXPECT_EQ(form.rows[0].symbolRate, "27.500");
  EXPECT_EQ(form.rows[0].polarisation, 1u);
  EXPECT_EQ(form.rows[0].diseqc, 2u);
  // Port and MAC come from the extension, and the MAC is shown with dashes.
  EXPECT_EQ(form.port, "1234");
  EXPECT_EQ(form.mac, "00-11-22-33-44-55");
  ASSERT_TRUE(form.ipAddress);
  EXPECT_EQ((*form.ipAddress)[0], 192);
  const auto outcome = BuildTunerWrite(form, record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  // Unedited, the write reproduces all 8 × 29 + 97 = 329 bytes, including the 0x5A and 0x77
  // fillers.
  EXPECT_EQ(outcome.payload, Reply(8, true));
}

TEST(TunerInputForm, EditsGoIntoTheirTunerAndTheExtension) {
  const auto record = *T::DecodeReply(0, Reply(4, true));
  TunerInputForm form = FormOf(record);
  form.rows[2].frequency = "12345.678";
  form.rows[2].symbolRate = "30";
  form.rows[2].polarisation = 2;
  form.port = "5000";
  // A MAC written with colons is accepted and stored as its six bytes.
  form.mac = "0a:0b:0c:0d:0e:0f";
  const auto outcome = BuildTunerWrite(form, record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  Bytes expected = Reply(4, true);
  // Row 2 starts at byte 58; its frequency sits at +4, its symbol rate at +8 and its polarisation
  // at +10.
  const std::size_t at = 2 * R::kSize;
  const Bytes frequency = {0x4E, 0x61, 0xBC, 0x00};  // 12345678 kHz
  std::copy(frequency.begin(), frequency.end(), expected.begin() + std::ptrdiff_t(at + 4));
  expected[at + 8] = 0x30;  // 30000 kS/s
  expected[at + 9] = 0x75;
  expected[at + 10] = 2;
  expected[116 + 5] = 0x88;  // port 5000
  expected[116 + 6] = 0x13;
  const Bytes mac = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
  std::copy(mac.begin(), mac.end(), expected.begin() + 116 + 7);
  EXPECT_EQ(outcome.payload, expected);
}

TEST(TunerInputForm, RefusalsNameTheFieldAndSendNothing) {
  struct Case {
    int parameter;
    std::size_t tuner;
    std::string TunerRowText::*field;
    std::string text;
    std::string message;
  };
  // The symbol rate is held in thousandths in two bytes, so 65.535 is its top; the LNB allows up
  // to 4294967.295, the four-byte limit; both the comma form and the double point are refused.
  const Case cases[] = {
      {37, 1, &TunerRowText::symbolRate, "65.536", "Tuner 2: Symbol must be between 0.000 and 65.535."},
      {37, 0, &TunerRowText::symbolRate, "27,5", "Tuner 1: Symbol must be between 0.000 and 65.535."},
      {37, 0, &TunerRowText::frequency, "123456", "Tuner 1: Frequency error,over maximum!"},
      {37, 0, &TunerRowText::frequency, "11.000.1", "Tuner 1: Frequency must be between 0.000 and 99999.999."},
      {37, 3, &TunerRowText::lnbFrequency, "", "Tuner 4: LNB Frequency must be between 0.000 and 4294967.295."},
      {37, 2, &TunerRowText::frequency, "0", "parameter can not empty!"},
      {39, 2, &TunerRowText::symbolRate, "0.000", "3 parameter is empty(16,464)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parameter 39 is read from sixteen records and the others from eight.
    const auto record = *T::DecodeReply(c.parameter, Reply(c.parameter == 39 ? 16 : 8, false));
    TunerInputForm form = FormOf(record);
    // The sixteen-tuner flag is set on the form directly; the 39 case's message names tuner 3
    // together with 16 and 464 = 16 × 29.
    form.sixteenTuners = c.parameter == 39;
    form.rows[c.tuner].*c.field = c.text;
    const auto outcome = BuildTunerWrite(form, record);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.message, c.message);
    // A refusal sends nothing at all, not a partial payload.
    EXPECT_TRUE(outcome.payload.empty());
  }
}

TEST(TunerInputForm, AHiddenColumnIsNeitherCheckedNorChanged) {
  // Parameter 36 hides the LNB column: a device whose LNB frequencies are 0
  // can still be set, and what the hidden edits hold never goes out.
  Bytes reply = Reply(6, true);
  // Zeroing the first four bytes of each of the six records sets every LNB frequency to 0.
  for (std::size_t i = 0; i < 6; ++i) std::fill_n(reply.begin() + std::ptrdiff_t(i * R::kSize), 4, 0);
  const auto record = *T::DecodeReply(36, reply);
  TunerColumns columns;
  columns.lnb = false;
  columns.toneAndDiseqc = false;
  TunerInputForm form = FormOf(record, columns);
  form.rows[0].lnbFrequency = "garbage";
  form.rows[0].tone = 0;
  // Hidden edits are not checked, so garbage passes, and they are not written, so the reply's LNB,
  // tone and DiSEqC bytes stay as read.
  form.rows[0].diseqc = 4;
  const auto outcome = BuildTunerWrite(form, record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  EXPECT_EQ(outcome.payload, reply);
}

TEST(DvbsMonitorStatus, LevelsBitratesAndLocksByParameter) {
  namespace S = DvbsMonitorStatus;
  // Level type 2: channel 1 level 7, hundredths 45 at byte 14; channel 1's
  // total counter 0x1000; channels 1 and 3 locked.
  Bytes four(21, 0);
  // Bytes 0 and 1 are channel 1's total counter, little-endian 0x1000; byte 4 is its level and
  // byte 14 the hundredths; 0x05 in byte 20 sets bits 0 and 2, which lock channels 1 and 3.
  four[0] = 0x00;
  four[1] = 0x10;
  four[4] = 7;
  four[14] = 45;
  four[20] = 0x05;
  // The second argument is the level type, which sets the bar maximum: 28 for type 2.
  const auto reading = S::Read(0, 2, four);
  ASSERT_TRUE(reading);
  ASSERT_EQ(reading->channels.size(), 4u);
  EXPECT_EQ(reading->channels[0].LevelText(), "7.45db");
  EXPECT_EQ(reading->barMaximum, 28);
  EXPECT_EQ(S::CounterText(*reading->channels[0].total), "6.571");
  EXPECT_TRUE(reading->channels[0].locked);
  EXPECT_FALSE(reading->channels[1].locked);
  EXPECT_TRUE(reading->channels[2].locked);
  // Level type 3 shows channels 2-4 as percentages; type 7 all of them.
  EXPECT_FALSE(S::Read(0, 3, four)->channels[0].percent);
  EXPECT_TRUE(S::Read(0, 3, four)->channels[1].percent);
  EXPECT_EQ(S::Read(0, 7, four)->barMaximum, 100);
  // As a percentage the text is 7.00%, so byte 14's hundredths play no part.
  EXPECT_EQ(S::Read(0, 7, four)->channels[0].LevelText(), "7.00%");

  Bytes sixteen(102, 0);
  sixteen[1] = 0x80;  // channel 16 locked
  // Sixteen channels use 6-byte entries from byte 6, with the level at 6 + 6k and the hundredths
  // next, so channel 16 sits at bytes 96 and 97.
  sixteen[6 + 6 * 15] = 33;
  sixteen[7 + 6 * 15] = 5;
  const auto wide = S::Read(39, 6, sixteen);
  ASSERT_TRUE(wide);
  EXPECT_TRUE(wide->channels[15].locked);
  EXPECT_EQ(wide->channels[15].LevelText(), "33.05db");
  EXPECT_EQ(S::Read(39, 1, sixteen)->barMaximum, 40);
  // Parameter 39 readings carry no total counter.
  EXPECT_FALSE(wide->channels[15].total);

  // Each layout refuses a reply one byte short, and parameter 48 is refused even at 200 bytes.
  EXPECT_FALSE(S::Read(0, 2, Bytes(20, 0)));
  EXPECT_FALSE(S::Read(39, 6, Bytes(101, 0)));
  EXPECT_FALSE(S::Read(48, 2, Bytes(200, 0)));
}

}  // namespace
