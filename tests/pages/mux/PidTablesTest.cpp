/*
 * Tests the PID tables: a 1024-byte PID bitmap, two passthrough table encodings, the checks on a
 * typed PID, and ChunkedTableTransfer. ChunkedTableTransfer moves a table to or from the device in
 * chunks of at most 1024 bytes. For writing, call StartWrite and then OnWriteReply for each reply.
 * For reading, call StartRead and then OnReadReply. Each step returns the next request and a
 * state. Replies that do not match the request they answer end the transfer in kFailed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pages/mux/ChunkedTableTransfer.h"
#include "pages/mux/PidEntryText.h"
#include "pages/mux/PidFilterBitmap.h"
#include "pages/mux/PidPassthroughEntries.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using State = ChunkedTableTransfer::State;

TEST(PidFilterBitmap, FirstAndLastPidSitAtTheEndsOfTheBitmap) {
  const std::uint16_t pids[] = {0x0000, 0x1FFF, 0x2000};  // the last is beyond the PIDs
  // One bit per PID, most significant bit first: PID 0 is bit 7 of byte 0 and 0x1FFF is bit 0 of
  // byte 1023. 0x2000 has no bit and is dropped.
  const Bytes bitmap = PidFilterBitmap::BitmapOf(pids);
  ASSERT_EQ(bitmap.size(), 1024u);
  EXPECT_EQ(bitmap[0], 0x80);
  EXPECT_EQ(bitmap[1023], 0x01);
  EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0), 1022);
  EXPECT_EQ(PidFilterBitmap::PidsOf(bitmap), (std::vector<std::uint16_t>{0x0000, 0x1FFF}));
  // A short bitmap is no bitmap: stale bytes would be phantom PIDs.
  EXPECT_TRUE(PidFilterBitmap::PidsOf(Bytes(1023, 0xFF)).empty());
}

TEST(PidPassthroughTable, EntriesAreBigEndianAndTheCountIsBounded) {
  // Count 255 but two entries present: the older page read 1275 bytes.
  const Bytes table{255, 1, 0x01, 0x00, 0x02, 0x00, 3, 0x1F, 0xFF, 0x00, 0x20, 9};
  const auto entries = DecodePassthroughTable(table, false);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (PidPassthroughEntry{1, 0, 0x100, 0x200}));
  EXPECT_EQ(entries[1], (PidPassthroughEntry{3, 0, 0x1FFF, 0x20}));
  Bytes expected{2};
  expected.insert(expected.end(), table.begin() + 1, table.begin() + 11);
  // Encoding writes the real count, 2, before the ten entry bytes.
  EXPECT_EQ(EncodePassthroughTable(entries, false), expected);
}

TEST(PidPassthroughChunked, WideEntriesCarryInputMinusOne) {
  const PidPassthroughEntry entry{5, 0x9, 0x101, 0x1FFF};
  const Bytes narrow = EncodeChunkedPassthrough(std::vector{entry}, false);
  // A 16-bit count of 1, then input 5 stored as 4, the 0x09 field, and both PIDs high byte first.
  EXPECT_EQ(narrow, (Bytes{0, 1, 4, 0x09, 0x01, 0x01, 0x1F, 0xFF}));
  const Bytes wide = EncodeChunkedPassthrough(std::vector{entry}, true);
  // The wide form widens the input and the 0x09 field to 16 bits each. Decoding adds the 1 back to
  // the input.
  EXPECT_EQ(wide, (Bytes{0, 1, 0, 4, 0, 0x09, 0x01, 0x01, 0x1F, 0xFF}));
  EXPECT_EQ(DecodeChunkedPassthrough(wide, true), std::vector{entry});
}

TEST(PidEntryText, DialogChecks) {
  struct Case {
    const char* text;
    const char* message;  // null: accepted
    std::uint16_t pid = 0;
  };
  const Case cases[] = {{"", "Please input the old PID."},
                        {"12345", "PID length should not be more than 4 characters."},
                        {"12g", "PID 12g should be 0-9,a-f or A-F!"},
                        {"2000", "PID value must be less than 8192 !"},
                        {"1fFf", nullptr, 0x1FFF},
                        {" 10 ", nullptr, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 0xFFFF cannot be a parsed PID, so finding it unchanged shows that a refusal writes nothing.
    std::uint16_t pid = 0xFFFF;
    // The second argument is the message to return for an empty entry.
    const FieldResult result = ParsePidEntry(c.text, "Please input the old PID.", pid);
    EXPECT_EQ(bool(result), c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(result.message, c.message);
      EXPECT_EQ(pid, 0xFFFF);
    } else {
      EXPECT_EQ(pid, c.pid);
    }
  }
}

// Builds a read reply: optional zero prefix, then offset, total and length as 16-bit big-endian
// values, then up to length table bytes from offset, fewer if the table ends first.
Bytes ReadReply(std::size_t offset, std::size_t total, std::size_t length, const Bytes& table,
                std::size_t prefix = 0) {
  Bytes r(prefix, 0);
  for (std::size_t v : {offset, total, length}) {
    r.push_back(std::uint8_t(v >> 8));
    r.push_back(std::uint8_t(v));
  }
  for (std::size_t i = 0; i < length && offset + i < table.size(); ++i) r.push_back(table[offset + i]);
  return r;
}

TEST(ChunkedTableTransfer, WritesAndReadsInChunksOfAtMost1024) {
  Bytes table(1300);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::uint8_t(i * 7);
  // The second argument is the size of the header that comes before each write request's chunk
  // header.
  ChunkedTableTransfer write(1602, 8);
  auto step = write.StartWrite(table);
  ASSERT_EQ(step.state, State::kWriting);
  EXPECT_EQ(step.request.size(), 8u + 4 + 1024);
  // Chunk header: offset 0 and length 0x0400, which is 1024.
  EXPECT_EQ(Bytes(step.request.begin() + 8, step.request.begin() + 12), (Bytes{0, 0, 0x04, 0x00}));
  // The write reply echoes the chunk's offset and length after eight header bytes. The transfer
  // reads its module count of 2 from these replies.
  step = write.OnWriteReply(Bytes{0, 2, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x04, 0x00});
  ASSERT_EQ(step.state, State::kWriting);
  EXPECT_EQ(step.request.size(), 8u + 4 + 276);
  // The rest: offset 1024 and length 0x0114 = 276, making 1300 in all.
  EXPECT_EQ(Bytes(step.request.begin() + 8, step.request.begin() + 12), (Bytes{0x04, 0x00, 0x01, 0x14}));
  step = write.OnWriteReply(Bytes{0, 2, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 0x01, 0x14});
  EXPECT_EQ(step.state, State::kDone);
  EXPECT_EQ(write.moduleCount(), 2);

  ChunkedTableTransfer read(1602);
  step = read.StartRead();
  // A read request is just the two-byte offset wanted, 0 here and then 1024.
  EXPECT_EQ(step.request, (Bytes{0, 0}));
  step = read.OnReadReply(ReadReply(0, 1300, 1024, table));
  ASSERT_EQ(step.state, State::kReading);
  EXPECT_EQ(step.request, (Bytes{0x04, 0x00}));
  step = read.OnReadReply(ReadReply(1024, 1300, 276, table));
  EXPECT_EQ(step.state, State::kDone);
  EXPECT_EQ(read.table(), table);
}

// Each of these ended the older page's transfer badly: written anywhere, or
// asked for the same chunk forever.
TEST(ChunkedTableTransfer, RepliesThatDoNotFitEndTheTransfer) {
  const Bytes table(1100, 0x11);
  struct Case {
    const char* what;
    Bytes reply;
  };
  const Case cases[] = {
      {"offset not asked for", ReadReply(1024, 1100, 76, table)},
      {"empty chunk", ReadReply(0, 1100, 0, table)},
      {"chunk above 1024", ReadReply(0, 1100, 1025, Bytes(1100, 0))},
      {"chunk beyond the payload", [&] {
         Bytes r = ReadReply(0, 1100, 1024, table);
         r.resize(r.size() - 1);
         return r;
       }()},
      {"total beyond 200 entries", ReadReply(0, 1203, 1024, Bytes(1203, 0))},
      {"end beyond the total", ReadReply(0, 500, 1024, table)},
      {"too short", Bytes{0, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChunkedTableTransfer read(1202);
    read.StartRead();
    const auto step = read.OnReadReply(c.reply);
    // Each failure carries a message and no further request, so nothing more is sent.
    EXPECT_EQ(step.state, State::kFailed);
    EXPECT_FALSE(step.message.empty());
    EXPECT_TRUE(step.request.empty());
  }
  // A write reply for another part of the table.
  ChunkedTableTransfer write(1202);
  write.StartWrite(table);
  // Echoes length 1023 instead of the 1024 sent for the first chunk.
  EXPECT_EQ(write.OnWriteReply(Bytes{0, 0, 0x03, 0xFF}).state, State::kFailed);
  // A table beyond the capacity is not sent.
  EXPECT_EQ(ChunkedTableTransfer(1202).StartWrite(Bytes(1203)).state, State::kFailed);
}

}  // namespace
