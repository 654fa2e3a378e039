/*
 * Tests the bounds rules of ReplyView, ByteReader and the hex helpers. The payload length is the
 * smaller of the length declared in the header and the bytes that actually arrived. Every reader
 * returns empty rather than read past that end, and a ByteReader stays failed after its first
 * overrun.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/ReplyView.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReplyView, PayloadIsTheSmallerOfDeclaredAndReceived) {
  // Header claims 10 bytes, only 3 arrived.
  const Bytes shortFrame{0x41, 0x01, 1, 1, 0x33, 0x00, 0x0A, 1, 2, 3};
  // Ten bytes behind a seven-byte header leave three payload bytes, while declaredLength still
  // reports 10.
  const ReplyView truncated(shortFrame.data(), shortFrame.size());
  EXPECT_EQ(truncated.declaredLength(), 10);
  EXPECT_EQ(truncated.size(), 3u);

  // Header claims 2 bytes, 4 arrived: the extra bytes are not payload.
  const Bytes longFrame{0x41, 0x01, 1, 1, 0x33, 0x00, 0x02, 1, 2, 3, 4};
  const ReplyView padded(longFrame.data(), longFrame.size());
  // Only the two declared bytes count, so index 2 is out of range even though the buffer holds
  // more.
  EXPECT_EQ(padded.size(), 2u);
  EXPECT_FALSE(padded.u8(2).has_value());
}

TEST(ReplyView, ReadersNeverPassThePayloadEnd) {
  const Bytes frame{0x41, 0x01, 1, 1, 0x33, 0x00, 0x05, 0x34, 0x12, 0x78, 0x56, 0x9A};
  const ReplyView v(frame.data(), frame.size());
  EXPECT_EQ(v.u16(0), 0x1234);
  EXPECT_EQ(v.u16(0, ByteOrder::kBig), 0x3412);
  EXPECT_EQ(v.u32(0), 0x56781234u);
  EXPECT_EQ(v.u32(1, ByteOrder::kBig), 0x1278569Au);
  // With five payload bytes, a u32 at offset 2 would need bytes 2 to 5 and fails, as do a u16 at 4
  // and three bytes at 3.
  EXPECT_FALSE(v.u32(2).has_value());
  EXPECT_FALSE(v.u16(4).has_value());
  EXPECT_FALSE(v.bytes(3, 3).has_value());
  EXPECT_FALSE(v.bytes(SIZE_MAX, 2).has_value());  // no wrap-around
  std::uint8_t out[2] = {7, 7};
  // A failed copy leaves the output buffer untouched.
  EXPECT_FALSE(v.copyTo(4, 2, out));
  EXPECT_EQ(out[0], 7);
  EXPECT_TRUE(v.hasAtLeast(5));
  EXPECT_FALSE(v.hasAtLeast(6));
}

TEST(ReplyView, FramesShorterThanAHeaderAreInvalid) {
  const Bytes frame{0x41, 0x01, 1, 1, 0x33, 0x00};
  EXPECT_FALSE(ReplyView(frame.data(), frame.size()).valid());
  EXPECT_EQ(ReplyView(frame.data(), frame.size()).size(), 0u);
}

TEST(ByteReader, FailsForGoodOnceALayoutDoesNotFit) {
  const Bytes data{1, 2, 3};
  ByteReader r(data);
  EXPECT_EQ(r.u16(ByteOrder::kBig), 0x0102);
  EXPECT_EQ(r.u16(), 0);  // only one byte left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // stays failed though one byte would fit
}

TEST(Hex, RoundTripAndRefusals) {
  EXPECT_EQ(FromHex("0a FF:10"), (Bytes{0x0A, 0xFF, 0x10}));
  EXPECT_FALSE(FromHex("abc").has_value());
  EXPECT_FALSE(FromHex("zz").has_value());
  EXPECT_EQ(ToHex(Bytes{0x0A, 0xFF}), "0aff");
}

}  // namespace
