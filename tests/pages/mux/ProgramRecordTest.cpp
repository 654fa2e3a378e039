/*
 * Checks the program-record wire layouts through WireRecord. A fixture record decodes into named
 * fields and list elements, and its bytes read back unchanged. Each layout's minimum reply length
 * decides whether a reply fits. Counts read from the wire are clamped to what the layout holds,
 * and Set refuses counts past those limits. The transcoder layout uses the same record with extra
 * transcoding fields, which read back as text.
 */
#include <gtest/gtest.h>

#include "MuxFixtures.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace {

namespace P = ProgramRecord;
namespace T = TranscoderProgramRecord;
using Bytes = std::vector<std::uint8_t>;

TEST(ProgramRecord, DecodesAReplyAndSendsEveryByteBack) {
  const Bytes record = ProgramRecordBytes("News");
  // ProgramReply puts a reply head around the record, yet the last check finds that bytes() equals
  // the bare record, so the head is not kept.
  const auto decoded = WireRecord::Decode(P::InputProgramLayout(), ProgramReply(3, 1, 2, record));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Get(P::kInputServiceId), 0x0102u);
  EXPECT_EQ(decoded->ElementCount(P::kStreams), 2u);
  EXPECT_EQ(decoded->GetElement(P::kStreams, 1, P::kStreamOutputPid), 0x102u);
  EXPECT_EQ(decoded->ElementCount(P::kCaSystems), 1u);
  EXPECT_EQ(decoded->GetElement(P::kOutputCaPids, 0, P::kCaPidFields[0]), 0x1F01u);
  EXPECT_EQ(Bytes(decoded->bytes().begin(), decoded->bytes().end()), record);
}

// Whole records only: a reply one byte short of its head and record is not
// parsed (the older page read past such replies).
TEST(ProgramRecord, RepliesShortOfAWholeRecordAreNotParsed) {
  struct Case {
    const WireLayout& layout;
    std::size_t whole;
  };
  // Each case pairs a layout with its whole reply length. For example, a 265-byte reply to the
  // input layout is one short of 266 and must come back kShort.
  const Case cases[] = {{P::InputProgramLayout(), 266},
                        {P::OutputProgramLayout(), 266},
                        {P::OutputProgramLayoutAB(), 267},
                        {T::InputProgramLayout(), 382},
                        {T::OutputProgramLayout(), 382}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout.name));
    EXPECT_EQ(c.layout.MinimumReplyLength(), c.whole);
    // The buffers are zero-filled, so in these checks only the length changes the expected result.
    EXPECT_EQ(CheckReplyFit(c.layout, Bytes(c.whole, 0)), ReplyFit::kFits);
    EXPECT_EQ(CheckReplyFit(c.layout, Bytes(c.whole - 1, 0)), ReplyFit::kShort);
  }
}

// A stream count of 32 would reach the IP index at 233; CA counts stop at 4.
TEST(ProgramRecord, CountsFromTheWireAreBounded) {
  // Asks the fixture for 32 streams and IP index 7. The byte at 238, overwritten with 9, then
  // decodes as a CA-system count of 4.
  Bytes record = ProgramRecordBytes("X", 32, 7);
  record[238] = 9;
  const auto decoded = WireRecord::Decode(P::Layout(), record);
  ASSERT_TRUE(decoded);
  // 32 is clamped to 31, so the stream list stops before the IP index, which still reads 7.
  EXPECT_EQ(decoded->ElementCount(P::kStreams), 31u);
  EXPECT_EQ(decoded->ElementCount(P::kCaSystems), 4u);
  EXPECT_EQ(decoded->Get(P::kIpIndex), 7u);

  WireRecord edited = *decoded;
  // Set returns false for a stream count of 32 or a CA count of 5, the first values past the
  // decoded bounds.
  EXPECT_FALSE(edited.Set(P::kStreamCount, 32));
  EXPECT_FALSE(edited.Set(P::kCaCount, 5));
}

TEST(MuxInputCaList, CountIsBoundedByThePayload) {
  // Count 4 but only one entry arrived.
  const Bytes reply{3, 4, 0x00, 0x0B, 0x01, 0x1F};
  // The one entry is 00 0B 01 1F. Its id reads 0x0B00, so the id is taken little-endian.
  const auto list = WireRecord::Decode(MuxInputCaList::Layout(), reply);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->ElementCount(MuxInputCaList::kEntries), 1u);
  EXPECT_EQ(list->GetElement(MuxInputCaList::kEntries, 0, MuxInputCaList::kEntryId), 0x0B00u);
  // A short list still decodes with fewer entries, but a single byte does not decode at all.
  EXPECT_FALSE(WireRecord::Decode(MuxInputCaList::Layout(), Bytes{3}));
}

TEST(TranscoderProgramRecord, TranscodingChoicesFollowTheProgramRecord) {
  // A record of transcoder size with two streams. The bytes from 263 on are set by hand.
  Bytes record = ProgramRecordBytes("HD", 2, 0, T::kSize);
  record[263] = 2;
  record[264] = 0x10;  // 10000 kbit/s
  record[265] = 0x27;
  record[266] = record[267] = 0;
  record[268] = 1;
  record[269] = 4;
  record[270] = 9;
  // GetText names a choice field by its display text. Get returns the raw bitrate, 0x10, 0x27
  // little-endian = 0x2710 = 10000.
  const auto decoded = WireRecord::Decode(T::Layout(), record);
  ASSERT_TRUE(decoded);
  std::string text;
  ASSERT_TRUE(decoded->GetText("videoTrans", text));
  EXPECT_EQ(text, "MPEG2-to-H.264");
  EXPECT_EQ(decoded->Get(T::kVideoBitrate), 10000u);
  ASSERT_TRUE(decoded->GetText("audioBitrate", text));
  EXPECT_EQ(text, "384kbps");
  // The bytes past the program record also survive the round trip.
  EXPECT_EQ(Bytes(decoded->bytes().begin(), decoded->bytes().end()), record);
}

}  // namespace
