/*
 * Decodes gateway and adapter byte blocks through the WireRecord layouts that the gateway and
 * adapter headers expose, and checks each field by text path, by field constant or by array
 * element. It also checks that Encode writes back the bytes as read, except where a layout writes
 * zero, and that Decode refuses input shorter than its layout. The blocks come from
 * GatewayFixtures, so the expected values follow from the bytes those fixtures place.
 */
#include <gtest/gtest.h>

#include <string>

#include "GatewayFixtures.h"
#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/AsiIpGateway.h"
#include "pages/receiver/DottedTextField.h"
#include "pages/receiver/IpAsiGatewayBlock.h"
#include "wire/WireRecord.h"

namespace {

namespace F = GatewayFixtures;
namespace G = IpAsiGatewayBlock;
using Bytes = std::vector<std::uint8_t>;

// A missing path records a failure naming the path and returns an empty string, so the caller's
// comparison fails as well.
std::string TextOf(const WireRecord& r, std::string_view path) {
  std::string out;
  EXPECT_TRUE(r.GetText(path, out)) << path;
  return out;
}

TEST(IpAsiGatewayBlock, DecodesEveryFieldAndEncodesTheBytesAsRead) {
  const Bytes block = F::IpAsiBlock(1, false);
  const auto r = WireRecord::Decode(G::Layout(), block);
  ASSERT_TRUE(r);
  EXPECT_EQ(TextOf(*r, "destination"), "239.1.1.1");
  // Ports are little-endian: bytes D2 04 give 0x04D2 = 1234.
  EXPECT_EQ(r->Get(G::kDestinationPort), 1234u);
  EXPECT_EQ(r->Get(G::kInputPort), 5000u);
  EXPECT_EQ(TextOf(*r, "local"), "192.168.1.20");
  EXPECT_EQ(TextOf(*r, "gateway"), "192.168.1.1");
  EXPECT_EQ(TextOf(*r, "mac"), "00-1a-2b-3c-4d-5e");
  EXPECT_EQ(r->Get(G::kSourcePort), 6000u);
  EXPECT_EQ(TextOf(*r, "mode"), "Multicast");
  EXPECT_EQ(TextOf(*r, "protocol"), "RTP");
  // The second input is decoded even though the fixture leaves its presence byte 97 at zero.
  EXPECT_EQ(r->Get(G::kInput2Port), 5002u);
  EXPECT_EQ(TextOf(*r, "input2"), "192.168.1.51");
  // The 0xEE filler after each text's zero and the 0xAB bytes 92-93 must survive too.
  EXPECT_EQ(r->Encode(), block);
  // Only a whole block is taken.
  EXPECT_FALSE(WireRecord::Decode(G::Layout(), Bytes(block.begin(), block.end() - 1)));
}

TEST(IpAsiGatewayBlock, StatusCarriesLockBitsAndBothBitrates) {
  // Lock byte 0x02, then two little-endian 4-byte rates: 0x2710 = 10000 and 0x0186A0 = 100000,
  // nine bytes in all.
  const Bytes status = {0x02, 0x10, 0x27, 0, 0, 0xA0, 0x86, 0x01, 0};
  const auto r = WireRecord::Decode(G::StatusLayout(), status);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Get(G::kLock), 2u);
  // As text the rate is divided by 1000 and shown with three decimals: 10000 gives "10.000".
  EXPECT_EQ(TextOf(*r, "asiToIpKbps"), "10.000");
  EXPECT_EQ(r->Get(G::kIpToAsiKbps), 100000u);
  EXPECT_FALSE(WireRecord::Decode(G::StatusLayout(), Bytes(8, 0)));
}

TEST(DottedTextField, WritesTextAndZeroKeepingTheRestAndReadsOnlyAddresses) {
  auto r = *WireRecord::Decode(G::Layout(), F::IpAsiBlock(0, false));
  EXPECT_EQ(DottedTextField::Read(r, G::kGateway), 0xC0A80101u);
  DottedTextField::Write(r, G::kGateway, 0x0A000001);  // 10.0.0.1: shorter than what was there
  const Bytes out = r.Encode();
  EXPECT_EQ(std::string(out.begin() + 18, out.begin() + 26), "10.0.0.1");
  EXPECT_EQ(out[26], 0);
  EXPECT_EQ(out[27], '.');  // the rest of the old text stays, as do the bytes after it
  EXPECT_EQ(out[28], '1');
  EXPECT_EQ(out[30], 0xEE);
  EXPECT_EQ(out[49], 0xEE);
  EXPECT_EQ(DottedTextField::Read(r, G::kGateway), 0x0A000001u);

  // A text filling all 32 bytes without a zero, or one that is no strict
  // address, reads as nothing.
  Bytes block = F::IpAsiBlock(0, false);
  // The mask text runs from 50 to 81, so all 32 bytes are digits and no zero ends it.
  std::fill(block.begin() + 50, block.begin() + 82, '1');
  EXPECT_FALSE(DottedTextField::Read(*WireRecord::Decode(G::Layout(), block), G::kMask));
  block = F::IpAsiBlock(0, false);
  // Text stops at the embedded zero, writing 14 characters at 50-63; byte 64 then ends the text
  // after the stray 'x'.
  F::Text(block, 50, "255.255.255.0x\0");
  block[64] = 0;
  EXPECT_FALSE(DottedTextField::Read(*WireRecord::Decode(G::Layout(), block), G::kMask));
}

TEST(AsiIpGateway, ChannelRecordsSitAfterTheLeadingByteWhichIsWrittenAsZero) {
  namespace A = AsiIpGateway;
  const Bytes block = F::AsiIpBlock();
  // 993 bytes: one leading byte, then eight 124-byte records.
  const auto r = WireRecord::Decode(A::Layout(), block);
  ASSERT_TRUE(r);
  EXPECT_EQ(TextOf(*r, "channels[1].destination"), "239.0.0.2");
  // Record 7's port is 1000 + 7, stored low byte first.
  EXPECT_EQ(r->GetElement(A::Records(), 7, A::kPort), 1007u);
  EXPECT_EQ(r->GetElement(A::Records(), 2, A::kEnable), 1u);
  EXPECT_EQ(TextOf(*r, "channels[0].mac"), "00-1a-2b-3c-4d-5e");
  EXPECT_EQ(TextOf(*r, "channels[0].mask"), "255.0.0.0");
  Bytes expected = block;
  expected[0] = 0;
  EXPECT_EQ(r->Encode(), expected);
  // Channel 2's "Enable" is block byte 130, channel 3's byte 254 (after the leading byte: 131, 255).
  EXPECT_EQ(A::Records().PositionOf(1) + A::kEnable.offset, 131u);
  EXPECT_EQ(A::Records().PositionOf(2) + A::kEnable.offset, 255u);
  EXPECT_FALSE(WireRecord::Decode(A::Layout(), Bytes(992, 0)));

  Bytes status(33, 0);
  status[0] = 0x81;
  // 0x2710 at bytes 29-30 is element 7; that fits 4-byte elements starting at byte 1.
  status[29] = 0x10;
  status[30] = 0x27;
  const auto s = WireRecord::Decode(A::StatusLayout(), status);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetElement(A::Bitrates(), 7, A::kKbps), 10000u);
}

TEST(AdapterSettings, WritesZeroWhatTheDevicesDoNotKeep) {
  // DS3: only bytes 45 and 46 survive, whatever the read held; a 47-byte reply is enough.
  Bytes ds3(79, 0x77);
  ds3[45] = 3;
  ds3[46] = 9;  // no entry: kept as read
  const Bytes expected = [] {
    Bytes b(79, 0);
    b[45] = 3;
    b[46] = 9;
    return b;
  }();
  // Bytes without a layout entry are written as zero, so the 0x77 filler vanishes.
  EXPECT_EQ(WireRecord::Decode(Ds3Channels::Layout(), ds3)->Encode(), expected);
  EXPECT_EQ(WireRecord::Decode(Ds3Channels::Layout(), Bytes(ds3.begin(), ds3.begin() + 47))->Encode(), expected);
  EXPECT_FALSE(WireRecord::Decode(Ds3Channels::Layout(), Bytes(46, 0)));

  // Distributor: 12 bytes out, bytes 4-11 zero; a 4-byte reply is enough.
  const Bytes distributor = {1, 1, 40, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  // Only 4 of the 12 bytes are needed; the missing ones encode as zero.
  auto d = WireRecord::Decode(AsiDistributor::Layout(), Bytes(distributor.begin(), distributor.begin() + 4));
  ASSERT_TRUE(d);
  EXPECT_EQ(TextOf(*d, "input"), "ASI IN 2");
  EXPECT_EQ(d->Encode(), (Bytes{1, 1, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(WireRecord::Decode(AsiDistributor::Layout(), distributor)->Encode(), (Bytes{1, 1, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const auto e1 = WireRecord::Decode(E1Mode::Layout(), Bytes{3});
  ASSERT_TRUE(e1);
  EXPECT_EQ(TextOf(*e1, "mode"), "3*E1");
  const Bytes e1Status = {0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0, 0x1F};
  // The second little-endian rate, bytes 4-7, is 0x4E20 = 20000.
  EXPECT_EQ(WireRecord::Decode(E1Mode::StatusLayout(), e1Status)->Get(E1Mode::kE1ToAsiKbps), 20000u);
  const Bytes distributorStatus(17, 0);
  EXPECT_TRUE(WireRecord::Decode(AsiDistributor::StatusLayout(), distributorStatus));
  // The distributor status needs all 17 bytes.
  EXPECT_FALSE(WireRecord::Decode(AsiDistributor::StatusLayout(), Bytes(16, 0)));
}

}  // namespace
