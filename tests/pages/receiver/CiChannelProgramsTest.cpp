/*
 * Checks the per-channel program list and the check made before it is sent. A list is a channel
 * byte, a count and entries of kEntrySize bytes, decoded into a WireRecord through P::Layout().
 * CheckSend takes the list about to go out and the other channels' lists, keyed by channel. It
 * returns an empty string to allow the send, or the refusal message.
 */
#include <gtest/gtest.h>

#include "pages/receiver/CiChannelPrograms.h"
#include "wire/WireRecord.h"

namespace {

namespace P = CiChannelPrograms;
using Bytes = std::vector<std::uint8_t>;

struct Program {
  std::uint8_t operation, ipIndex, casting;
  std::uint16_t number;
};

// Channel `channel`'s list as the device sends it.
Bytes ListBytes(std::uint8_t channel, const std::vector<Program>& programs) {
  // The count is a single byte, followed by one entry per program.
  Bytes p = {channel, std::uint8_t(programs.size())};
  for (const Program& g : programs) {
    Bytes e(P::kEntrySize, 0);
    e[0] = g.operation;
    // The program number is stored little-endian in entry bytes 1 and 2, the IP index at 4 and
    // casting at 5; casting 1 is the value the multicast limit counts.
    e[1] = std::uint8_t(g.number);
    e[2] = std::uint8_t(g.number >> 8);
    e[3] = 2;
    e[4] = g.ipIndex;
    e[5] = g.casting;
    e[6] = 'A';
    e[38] = 0x77;  // reserved, goes back as read
    p.insert(p.end(), e.begin(), e.end());
  }
  return p;
}

WireRecord Read(const Bytes& bytes) { return *WireRecord::Decode(P::Layout(), bytes); }

TEST(CiChannelPrograms, ListDecodesAndGoesBackAsRead) {
  const Bytes bytes = ListBytes(2, {{1, 21, 1, 0x0201}, {3, 0, 0, 0x0202}});
  const WireRecord list = Read(bytes);
  EXPECT_EQ(list.Get(P::kChannel), 2u);
  ASSERT_EQ(list.ElementCount(P::Programs()), 2u);
  EXPECT_EQ(list.GetElement(P::Programs(), 0, P::kProgramNumber), 0x0201u);
  EXPECT_EQ(list.GetElement(P::Programs(), 1, P::kOperation), 3u);
  // Encode gives back the received bytes unchanged, the reserved byte 38 of each entry included.
  EXPECT_EQ(list.Encode(), bytes);
  // A count beyond the entries received stops at the last whole entry.
  Bytes cut = bytes;
  cut[1] = 30;
  // Count 30 with two whole entries present yields 2 elements.
  EXPECT_EQ(Read(cut).ElementCount(P::Programs()), 2u);
}

TEST(CiChannelPrograms, SendRefusesTooManyMulticastsAndTakenIndexes) {
  std::map<std::uint32_t, WireRecord> others;
  others.emplace(1, Read(ListBytes(1, {{0, 11, 0, 101}, {0, 12, 0, 102}, {3, 13, 0, 103}})));
  others.emplace(2, Read(ListBytes(2, {{0, 99, 0, 201}})));  // the list about to be replaced
  std::vector<Program> nine(9, Program{0, 0, 1, 300});
  struct Case {
    const char* what;
    std::vector<Program> programs;
    std::string refusal;
  };
  // Index 0 repeats without conflict, and 13 is free because channel 1's program 103 has operation
  // 3. A conflict names the channel and the program number that hold the index; a second use on
  // this channel names the later program, 202. Eight multicasts pass and nine are refused.
  const Case cases[] = {
      {"free indexes", {{0, 21, 1, 201}, {1, 0, 0, 202}, {0, 13, 0, 203}}, ""},
      {"index of channel 1", {{0, 21, 0, 201}, {2, 12, 0, 202}}, "IP Index:conflict with channel(1) program(102)"},
      {"twice on this channel", {{0, 21, 0, 201}, {0, 21, 0, 202}}, "IP Index:conflict with channel(2) program(202)"},
      {"deleted program's index is free", {{3, 11, 0, 201}}, ""},
      {"nine multicasts", nine, "Channel(2) only support MAX (8) Multicast IP output,not (9)"},
      {"eight multicasts", std::vector<Program>(8, Program{0, 0, 1, 300}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(P::CheckSend(Read(ListBytes(2, c.programs)), others), c.refusal) << c.what;
}

}  // namespace
