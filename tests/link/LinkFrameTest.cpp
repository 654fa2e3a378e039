/*
 * Checks the bytes BuildLinkFrame produces and the rule AcceptReceivedDatagram applies, which
 * returns how many leading bytes to keep as a frame or nullopt to drop the datagram. Per these
 * tests the layout is the type code big-endian in bytes 0 and 1, the segment number and the
 * following argument in bytes 2 and 3, the command in byte 4, the payload length big-endian in
 * bytes 5 and 6, then the payload and a 4-byte CRC.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/Crc32Mpeg2.h"
#include "link/LinkFrame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LinkFrame, PollFrameIsTheElevenBytesOfTheWorkedExample) {
  EXPECT_EQ(BuildLinkFrame(0x1101, 1, 1, 1, nullptr, 0),
            (Bytes{0x11, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0xA7, 0xB1, 0x0A, 0x5E}));
}

TEST(LinkFrame, PayloadAndLargeLengthAreBigEndianInTheHeader) {
  Bytes payload(5000, 0xAB);
  const auto frame = BuildLinkFrame(0x4125, 0x34, 2, 7, payload.data(), 5000);
  ASSERT_EQ(frame.size(), 5011u);
  EXPECT_EQ(frame[0], 0x41);
  EXPECT_EQ(frame[1], 0x25);
  EXPECT_EQ(frame[2], 2);
  EXPECT_EQ(frame[3], 7);
  EXPECT_EQ(frame[4], 0x34);
  EXPECT_EQ(frame[5], 0x13);  // 5000 = 0x1388
  EXPECT_EQ(frame[6], 0x88);
  EXPECT_EQ(frame[7], 0xAB);
  // Accepting strips the 4 CRC bytes: 5011 - 4 = 5007.
  EXPECT_EQ(AcceptReceivedDatagram(frame.data(), frame.size()), 5007u);
}

TEST(LinkFrame, LengthFieldSaysNEvenWithoutPayloadBytes) {
  Bytes out(3 + LinkFrame::kOverhead, 0xEE);
  // With an output buffer and a null payload only header and CRC are written: 14 = 3 + 11, and the
  // length field still says 3.
  EXPECT_EQ(BuildLinkFrame(0x1101, 9, 1, 1, nullptr, 3, out.data()), 14u);
  EXPECT_EQ(out[5], 0);
  EXPECT_EQ(out[6], 3);
  EXPECT_EQ(out[7], 0xEE);  // untouched
}

struct AcceptCase {
  const char* what;
  Bytes datagram;
  // Bytes kept as the frame, or nullopt when the datagram is dropped.
  std::optional<std::size_t> accepted;
};

class AcceptRule : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptRule, AppliesTheRule) {
  const auto& c = GetParam();
  EXPECT_EQ(AcceptReceivedDatagram(c.datagram.data(), c.datagram.size()), c.accepted) << c.what;
}

Bytes Poll(std::uint16_t type) { return BuildLinkFrame(type, 1, 1, 1, nullptr, 0); }
Bytes Corrupt(Bytes b) {
  // Flips the low bit of the last CRC byte.
  b.back() ^= 1;
  return b;
}
// The first `n` bytes of a header followed by their own valid CRC: 7 to 10
// bytes that end in a matching CRC but hold no whole header.
Bytes ShortWithCrc(std::uint16_t type, std::size_t n) {
  Bytes b{std::uint8_t(type >> 8), std::uint8_t(type), 1, 1, 1, 0};
  b.resize(n);
  // resize(n) keeps or zero-pads the header to n bytes, and resize(n + 4) makes room for
  // AppendCrc32 to write the CRC of those n bytes after them; n = 3 gives 7 bytes.
  b.resize(n + 4);
  AppendCrc32(b.data(), n);
  return b;
}

// Type 0x3101 is handled apart from 0x1101: a bad CRC keeps every byte, and a valid trailing CRC
// is removed only if at least 7 bytes remain, so ShortWithCrc(0x3101, 3) is kept whole at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptRule,
    ::testing::Values(
        AcceptCase{"good frame loses its CRC", Poll(0x1101), 7},
        AcceptCase{"bad CRC is dropped", Corrupt(Poll(0x1101)), std::nullopt},
        AcceptCase{"six bytes are too short", Bytes{0x31, 0x01, 1, 1, 1, 0}, std::nullopt},
        AcceptCase{"seven bytes, bad CRC, ordinary type", Bytes{0x11, 0x01, 1, 1, 1, 0, 0}, std::nullopt},
        AcceptCase{"seven bytes of the exempt type are a whole frame", Bytes{0x31, 0x01, 1, 1, 1, 0, 0}, 7},
        AcceptCase{"exempt type with bad CRC keeps every byte", Corrupt(Poll(0x3101)), 11},
        AcceptCase{"exempt type with good CRC loses it like any frame", Poll(0x3101), 7},
        AcceptCase{"3 bytes and their CRC are no frame", ShortWithCrc(0x1101, 3), std::nullopt},
        AcceptCase{"6 bytes and their CRC are no frame", ShortWithCrc(0x1101, 6), std::nullopt},
        AcceptCase{"exempt type, 3 bytes and their CRC: a whole 7-byte frame", ShortWithCrc(0x3101, 3), 7},
        AcceptCase{"exempt type, 6 bytes and their CRC: a whole 10-byte frame", ShortWithCrc(0x3101, 6), 10}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
