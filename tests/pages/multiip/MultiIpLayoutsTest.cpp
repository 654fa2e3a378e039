/*
 * Checks the multi-IP block layouts, the tab and row planning, the enable-bit and column rules,
 * and the simulator replies for each device type. WireRecord tests set named fields, encode them
 * and compare raw offsets, so byte positions are pinned down. The MultiIpShape tests call pure
 * functions with a bitmap or a mode and compare the plans they return. The simulator test runs the
 * registered handlers against fresh SimDeviceState objects and inspects the single reply each one
 * produces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/receiver/MultiIpBlocks.h"
#include "pages/receiver/MultiIpShape.h"
#include "sim/SimBehaviourTable.h"
#include "sim/SimDeviceState.h"
#include "wire/WireRecord.h"

namespace {

namespace B = MultiIpBlocks;
namespace S = MultiIpShape;
using Bytes = std::vector<std::uint8_t>;

// Builds a request that carries only the device type and the command, with an empty payload; the
// other header values are fixed and none of the handlers tested here is checked against them.
SimRequest Request(std::uint16_t type, std::uint8_t command) { return SimRequest{{type, 1, 1, command, 0}, {}}; }

// Output layout: 61 header bytes, then 128 entries of 7 bytes (61 + 7 × 128 = 957). Each entry
// holds a 4-byte address in dotted order and a little-endian port, so 1234 becomes D2 04. The
// source port sits at offset 4 and the MAC at offset 6. Input layout: entries start at 52 (52 + 7
// × 64 = 500), with the channel count at 50 and the transport at 51, where RTP is stored as 1.
TEST(MultiIpBlocks, FieldsSitWhereTheDeviceKeepsThem) {
  WireRecord out(B::OutputLayout());
  ASSERT_TRUE(out.SetText("channels[0].address", "192.168.1.10"));
  ASSERT_TRUE(out.SetText("channels[0].port", "1234"));
  ASSERT_TRUE(out.SetText("channels[127].port", "5"));
  ASSERT_TRUE(out.SetText("mac", "00:11:22:33:44:55"));
  ASSERT_TRUE(out.SetText("sourcePort", "65535"));
  const Bytes bytes = out.Encode();
  ASSERT_EQ(bytes.size(), 957u);
  EXPECT_EQ(Bytes(bytes.begin() + 61, bytes.begin() + 67), (Bytes{0xC0, 0xA8, 0x01, 0x0A, 0xD2, 0x04}));
  EXPECT_EQ(bytes[61 + 7 * 127 + 4], 5);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 12), (Bytes{0xFF, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));

  WireRecord in(B::InputLayout());
  ASSERT_TRUE(in.SetText("channels[63].address", "10.0.0.64"));
  ASSERT_TRUE(in.SetText("transport", "RTP"));
  ASSERT_TRUE(in.SetText("channels", "64"));
  EXPECT_FALSE(in.SetText("channels", "65"));
  const Bytes inBytes = in.Encode();
  ASSERT_EQ(inBytes.size(), 500u);
  EXPECT_EQ(Bytes(inBytes.begin() + 52 + 7 * 63, inBytes.begin() + 56 + 7 * 63), (Bytes{10, 0, 0, 64}));
  EXPECT_EQ(inBytes[50], 64);
  EXPECT_EQ(inBytes[51], 1);
}

// The i*7+3 pattern gives neighbouring bytes different values, so an encode that drops or moves
// any byte fails the round trip. A block one byte short of the layout is refused outright.
TEST(MultiIpBlocks, OnlyWholeBlocksAreTakenAndUneditedBytesGoBack) {
  Bytes out(957);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t(i * 7 + 3);
  const auto decoded = WireRecord::Decode(B::OutputLayout(), out);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Encode(), out);
  EXPECT_FALSE(WireRecord::Decode(B::OutputLayout(), Bytes(956)));
  EXPECT_FALSE(WireRecord::Decode(B::InputLayout(), Bytes(499)));
  const Bytes in(500, 0xA5);
  EXPECT_EQ(WireRecord::Decode(B::InputLayout(), in)->Encode(), in);
}

// Channel index n maps to byte n/8, bit n%8: index 9 is byte 1, bit 1, giving 0x02. Index 200 lies
// past the 128 bits of a 16-byte bitmap, so setting it changes nothing and reading it gives false.
TEST(MultiIpShape, EnableBitsCountFromTheLeastSignificantBit) {
  Bytes bitmap(16, 0);
  S::SetEnableBit(bitmap, 9, true);  // channel 10
  S::SetEnableBit(bitmap, 0, true);  // channel 1
  EXPECT_EQ(bitmap[1], 0x02);
  EXPECT_EQ(bitmap[0], 0x01);
  EXPECT_TRUE(S::EnableBit(bitmap, 9));
  S::SetEnableBit(bitmap, 9, false);
  EXPECT_EQ(bitmap[1], 0x00);
  S::SetEnableBit(bitmap, 200, true);  // outside: ignored
  EXPECT_FALSE(S::EnableBit(bitmap, 200));
}

// OpeningPlan gives the tabs shown before any read. OutputPlan then reshapes them from the mode
// byte that was read, and an unknown mode keeps the plan it was passed.
TEST(MultiIpShape, TabsAndRowsFollowTheVariantAndTheMode) {
  const S::TabPlan opening = S::OpeningPlan(S::kGatewayOutput, 0x2105);
  ASSERT_EQ(opening.titles.size(), 8u);
  EXPECT_EQ(opening.titles[4], "65-80");
  EXPECT_EQ(opening.rows, std::vector<int>(8, 8));
  EXPECT_EQ(S::OpeningPlan(S::kGatewayOutput, 0x2236).rows, std::vector<int>(8, 16));
  EXPECT_TRUE(S::OpeningPlan(S::kIrdOutput, 0x5217).titles.empty());

  struct Case {
    int parameter;
    std::uint8_t mode;
    std::vector<int> rows;
    std::vector<std::string> titles;  // empty: not checked
  };
  const Case cases[] = {
      {S::kGatewayOutput, 3, std::vector<int>(8, 16), {}},
      {S::kGatewayOutput, 0, {8, 0, 0, 0, 0, 0, 0, 0}, {}},
      {S::kGatewayOutput, 16, {16, 0, 0, 0, 0, 0, 0, 0}, {}},
      {S::kGatewayOutput, 1, {16, 16, 0, 0, 0, 0, 0, 0}, {}},
      {S::kGatewayOutput, 2, {16, 16, 16, 16}, {"Channel 1-16", "Channel 17-32", "Channel 33-48", "Channel 49-64"}},
      {S::kGatewayOutput, 99, std::vector<int>(8, 8), {}},  // unknown: rows as opened
      {S::kModulatorOutput, 4, {4}, {"Channel 1-4"}},
      {S::kIrdOutput, 4, {4}, {"Channel 1-16"}},
      {S::kIrdOutput, 8, {4, 4}, {"IP OUT", "IP IN"}},
      {S::kIrdOutput, 32, {16, 16}, {"Channel 1-16", "Channel 17-32"}},
  };
  for (const Case& c : cases) {
    const S::TabPlan plan = S::OutputPlan(c.parameter, 0x2105, c.mode, S::OpeningPlan(c.parameter, 0x2105));
    EXPECT_EQ(plan.rows, c.rows) << c.parameter << " mode " << int(c.mode);
    if (!c.titles.empty()) {
      EXPECT_EQ(plan.titles, c.titles) << c.parameter << " mode " << int(c.mode);
    }
  }
  // Four tabs from an earlier read stay for a mode that does not rebuild them.
  const S::TabPlan four = S::OutputPlan(S::kGatewayOutput, 0x2105, 2, opening);
  EXPECT_EQ(S::OutputPlan(S::kGatewayOutput, 0x2105, 0, four).titles.size(), 4u);

  // Inputs use 16 sources per tab, rounded up: 32 sources give 2 tabs, 33 give 3 and 49 give 4.
  // Type 0x4187 instead shows one tab of 8 rows even when 64 are asked for.
  EXPECT_EQ(S::InputPlan(0x4153, 32).titles.size(), 2u);
  EXPECT_EQ(S::InputPlan(0x4153, 33).titles.size(), 3u);
  EXPECT_EQ(S::InputPlan(0x4153, 49).titles.size(), 4u);
  EXPECT_EQ(S::InputPlan(0x4187, 64).rows, std::vector<int>{8});
}

// With channels 1-16 enabled, the left column of tab 2 is refused with 24, which the page shows as
// "from 1 to 24". Once channels 17-32 are also on, that column is allowed, but the right column
// still returns 40.
TEST(MultiIpShape, ColumnEnableWaitsForEveryEarlierChannel) {
  Bytes bitmap(8, 0);
  bitmap[0] = bitmap[1] = 0xFF;  // channels 1-16
  EXPECT_EQ(S::ColumnEnableRefusal(bitmap, 2, 0), 24);
  EXPECT_EQ(S::ColumnEnableRefusal(bitmap, 1, 0), std::nullopt);  // the first two tabs are free
  bitmap[2] = bitmap[3] = 0xFF;
  EXPECT_EQ(S::ColumnEnableRefusal(bitmap, 2, 0), std::nullopt);
  EXPECT_EQ(S::ColumnEnableRefusal(bitmap, 2, 1), 40);  // the right column needs the left one too
  EXPECT_EQ(S::CopyNetworkPart(0x0A010203, 0xC0A80007), 0x0A010207u);
}

// Output types answer with 957 bytes, where offset 20 is the mode byte; input types answer with
// 500 bytes, where offset 50 is the count and offset 51 the transport. The value expected at each
// offset differs by type.
TEST(MultiIpSimulator, BlocksPerTypeAndMovingLocks) {
  const SimBehaviourTable table = StandardSimBehaviours();
  SimDeviceConfig config;
  struct Case {
    std::uint16_t type;
    std::size_t size;
    std::size_t offset;
    std::uint8_t value;
  };
  for (const Case& c : {Case{0x2105, 957, 20, 16}, Case{0x2236, 957, 20, 3}, Case{0x4125, 957, 20, 4},
                        Case{0x5217, 957, 20, 8}, Case{0x4153, 500, 50, 48}, Case{0x4127, 500, 51, 1},
                        Case{0x4187, 500, 50, 8}}) {
    config.typeCode = c.type;
    SimDeviceState state(config);
    SimReplies out;
    const SimCommandHandler* read = table.Find(c.type, B::kReadCommand);
    ASSERT_NE(read, nullptr) << std::hex << c.type;
    (*read)(state, Request(c.type, B::kReadCommand), out);
    ASSERT_EQ(out.replies().size(), 1u);
    ASSERT_EQ(out.replies()[0].payload.size(), c.size) << std::hex << c.type;
    EXPECT_EQ(out.replies()[0].payload[c.offset], c.value) << std::hex << c.type;
  }
  // A device built without the IP module still replies, but with an empty payload; the page reads
  // that empty payload as an unsupported device.
  config.typeCode = 0x4125;
  config.withoutIpModule = true;
  SimDeviceState bare(config);
  SimReplies out;
  (*table.Find(0x4125, B::kReadCommand))(bare, Request(0x4125, B::kReadCommand), out);
  ASSERT_EQ(out.replies().size(), 1u);
  EXPECT_TRUE(out.replies()[0].payload.empty());

  config.typeCode = 0x4153;
  SimDeviceState input(config);
  SimReplies locks;
  (*table.Find(0x4153, B::kLockCommand))(input, Request(0x4153, B::kLockCommand), locks);
  ASSERT_EQ(locks.replies().size(), 1u);
  const Bytes& l = locks.replies()[0].payload;
  ASSERT_EQ(l.size(), 9u);
  // 48 enabled sources: all but one lock; the last two bytes stay clear.
  int set = 0;
  // Byte 0 of the lock reply is skipped. The 48 sources span bytes 1-6 at one bit per source, so
  // bytes 7 and 8 stay zero.
  for (std::size_t i = 1; i < 9; ++i) set += __builtin_popcount(l[i]);
  EXPECT_EQ(set, 47);
  EXPECT_EQ(l[7] | l[8], 0);
}

}  // namespace
