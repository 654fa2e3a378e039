/*
 * Checks the multi-standard tuner form and the gateway monitor reading against hand-built replies.
 * GatewayReply makes a 600-byte tuner reply, which is decoded through MultiStandardTuners' layout,
 * turned into text rows and written back with BuildMultiTunerWrite. An unedited round trip must
 * reproduce the reply byte for byte. Other cases edit one text field per standard and compare the
 * refusal message. The monitor case feeds a 70-byte status to GatewayMonitorStatus::Read with
 * different counts and parameters.
 */
#include <gtest/gtest.h>

#include "pages/receiver/GatewayMonitorStatus.h"
#include "pages/receiver/MultiStandardTuners.h"
#include "pages/receiver/MultiTunerForm.h"
#include "wire/WireRecord.h"

namespace {

namespace M = MultiStandardTuners;
using Bytes = std::vector<std::uint8_t>;

// 600 bytes: `count` tuners in the head (then 0x11 reserved); tuner k of
// standard k % 4, 474.000 MHz, LNB 9750.000 only on satellite tuners,
// 6.875 MS/s, 64QAM, 8M, reserved bytes 0x66.
Bytes GatewayReply(std::uint8_t count) {
  // The 8-byte head holds the tuner count in byte 0; the round trip expects the 0x11 filler back
  // as read.
  Bytes out = {count, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  // Sixteen 37-byte records follow whatever the count is, so 8 + 16 × 37 = 600 bytes.
  for (std::size_t k = 0; k < 16; ++k) {
    const bool satellite = k % 4 == 0;
    // Little-endian kHz: 0x94C5F0 = 9750000 for the LNB and 0x073B90 = 474000 for the frequency,
    // then 0x1ADB = 6875 kS/s in bytes 8 and 9.
    Bytes r = {std::uint8_t(satellite ? 0xF0 : 0), std::uint8_t(satellite ? 0xC5 : 0),
               std::uint8_t(satellite ? 0x94 : 0), 0x00, 0x90, 0x3B, 0x07, 0x00, 0xDB, 0x1A, 0x01, 0x00, 0x00};
    r.insert(r.end(), 16, 0x66);
    // Byte 29 of each record is its standard, so tuners 0, 4, 8 and 12 are the satellite ones.
    r.insert(r.end(), {std::uint8_t(k % 4), 0x02, 0x04});
    r.insert(r.end(), 5, 0x66);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

WireRecord Read(const Bytes& bytes) { return *WireRecord::Decode(M::Layout(), bytes); }

TEST(MultiTunerForm, RowsFollowTheCountAndAnUneditedWriteSendsEveryByteBack) {
  const Bytes reply = GatewayReply(16);
  ASSERT_EQ(reply.size(), 600u);
  const auto rows = MultiTunerRowsFromRecord(Read(reply));
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[1].standard, 1u);
  EXPECT_EQ(rows[1].tuner.frequency, "474.000");
  EXPECT_EQ(rows[0].tuner.lnbFrequency, "9750.000");
  EXPECT_EQ(rows[2].bandwidth, 4u);
  const auto outcome = BuildMultiTunerWrite(rows, Read(reply));
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  EXPECT_EQ(outcome.payload, reply);
  // A count beyond the records is bounded by them.
  EXPECT_EQ(MultiTunerRowsFromRecord(Read(GatewayReply(200))).size(), 16u);
  // A count below the number of records limits the rows to that count.
  EXPECT_EQ(MultiTunerRowsFromRecord(Read(GatewayReply(8))).size(), 8u);
}

TEST(MultiTunerForm, EachStandardChecksOnlyItsOwnFields) {
  const WireRecord record = Read(GatewayReply(16));
  struct Case {
    std::size_t tuner;
    std::string TunerRowText::*field;
    std::string text;
    std::string message;  // empty: accepted
  };
  // Tuners are indexed from 0 here, while messages number them from 1, so index 5 appears as Tuner
  // 6.
  const Case cases[] = {
      {1, &TunerRowText::lnbFrequency, "", ""},  // cable: no LNB
      {2, &TunerRowText::symbolRate, "x", ""},   // terrestrial: no symbol rate
      {0, &TunerRowText::lnbFrequency, "", "parameter can not empty 1!"},
      {9, &TunerRowText::symbolRate, " ", "parameter can not empty 2!"},
      {12, &TunerRowText::frequency, "", "parameter can not empty 2!"},
      {5, &TunerRowText::symbolRate, "70", "Tuner 6: Symbol must be between 0.000 and 65.535."},
      {3, &TunerRowText::frequency, "999999", "Frequency error,over maximum!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuner);
    // Fresh rows for each case, so one case's edit never carries into the next.
    auto rows = MultiTunerRowsFromRecord(record);
    rows[c.tuner].tuner.*c.field = c.text;
    const auto outcome = BuildMultiTunerWrite(rows, record);
    EXPECT_EQ(outcome.result.message, c.message);
    EXPECT_EQ(outcome.result.ok, c.message.empty());
    // An accepted edit only touches a field its standard ignores, so the payload must still equal
    // the unedited reply.
    if (outcome.result) {
      EXPECT_EQ(outcome.payload, GatewayReply(16));
    }
  }
}

TEST(GatewayMonitorStatus, CountIsBoundedAndSelectsTheRows) {
  namespace G = GatewayMonitorStatus;
  // Channel entries are 4 bytes from byte 2, with quality at +0 and little-endian kbps at +2, so
  // entry 16 starts at 62 and the total sits at 66; byte 1's 0x80 marks channel 16 locked.
  Bytes p(70, 0);
  p[0] = 0x01;
  p[1] = 0x80;
  p[2 + 4 * 15] = 88;
  p[2 + 4 * 15 + 2] = 0x30;  // 0x7530 = 30000 kbit/s
  p[2 + 4 * 15 + 3] = 0x75;
  p[66] = 0x40;  // 0x9C40 = 40000
  p[67] = 0x9C;
  // A count of 200 is bounded to the sixteen entries, and sixteen selects the wide view.
  const auto wide = G::Read(0, 200, p);
  ASSERT_TRUE(wide);
  ASSERT_EQ(wide->channels.size(), 16u);
  EXPECT_TRUE(wide->sixteenRows);
  EXPECT_TRUE(wide->channels[15].locked);
  EXPECT_EQ(wide->channels[15].quality, 88);
  EXPECT_EQ(wide->channels[15].kbps, 30000u);
  EXPECT_EQ(wide->totalKbps, 40000u);
  // A count of eight gives the narrow view, while parameter 48 picks sixteen rows even with a
  // count of four.
  const auto narrow = G::Read(0, 8, p);
  EXPECT_FALSE(narrow->sixteenRows);
  EXPECT_EQ(narrow->channels.size(), 8u);
  EXPECT_TRUE(G::Read(48, 4, p)->sixteenRows);
  // One byte short of 70 is refused.
  EXPECT_FALSE(G::Read(0, 8, Bytes(69, 0)));
}

}  // namespace
