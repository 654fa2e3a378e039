/*
 * Checks the wire layouts behind the multiplexer output settings, ASI status and PID bitmap pages.
 * Each test decodes fixed byte strings into WireRecord, reads fields, and encodes back to the same
 * bytes. It also checks the text helpers that turn a block into edit texts and back, both for
 * their formats and for refusing bad input without changing the record. Multi-output variants are
 * looked up by page parameter and sized from their output count.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/MuxOutputEntry.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace S = MuxOutputSettings;
namespace M = MuxOutputSettingsMulti;

// 38.500 Mbit/s, TS ID 0x1234, NET. ID 0xABCD, IP insert 5000, PAT|NIT|CAT and a stray bit 7.
const Bytes kSingle = {0x64, 0x96, 0x00, 0x00, 0x34, 0x12, 0xCD, 0xAB, 0x88, 0x13, 0x95};

// kSingle is little-endian: bitrate 0x00009664 = 38500 kbit/s, TS ID 0x1234, NET. ID 0xABCD, IP
// insert 0x1388 = 5000, then the tables byte 0x95.
TEST(MuxOutputSettingsLayout, SingleBlockDecodesAndEncodesBack) {
  auto record = WireRecord::Decode(S::Layout(), kSingle);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get(S::kBitrate), 38500u);
  EXPECT_EQ(record->Get(S::kTsId), 0x1234u);
  EXPECT_EQ(record->Get(S::kNetworkId), 0xABCDu);
  EXPECT_EQ(record->Get(S::kIpInsert), 5000u);
  // The tables byte, stray bit 7 included, survives the round trip.
  EXPECT_EQ(record->Encode(), kSingle);
  const auto texts = OutputBlockFromRecord(*record, 0);
  // Bitrate text is kbit/s divided by 1000 with three decimals; identifiers are lowercase hex
  // without a prefix.
  EXPECT_EQ(texts.bitrate, "38.500");
  EXPECT_EQ(texts.tsId, "1234");
  EXPECT_EQ(texts.networkId, "abcd");
  EXPECT_EQ(texts.ipInsert, "5000");
  // Ten bytes instead of eleven do not decode.
  EXPECT_FALSE(WireRecord::Decode(S::Layout(), Bytes(kSingle.begin(), kSingle.end() - 1)));
}

TEST(MuxOutputSettingsLayout, TwoOutputFormCarriesTheOutputByteFirst) {
  // The two-output form is the output number followed by the first ten bytes of the block, without
  // the tables byte.
  Bytes b = {0x02};
  b.insert(b.end(), kSingle.begin(), kSingle.begin() + 10);
  auto record = WireRecord::Decode(MuxOutputSettingsAB::Layout(), b);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get(MuxOutputSettingsAB::kOutput), 2u);
  EXPECT_EQ(OutputBlockFromRecord(*record, MuxOutputSettingsAB::kBlockOffset).tsId, "1234");
  // EncodeWrite gives back the same bytes, output number first.
  EXPECT_EQ(record->EncodeWrite(), b);
}

TEST(MuxOutputSettingsLayout, MultiFormsTakeOnlyTheirOutputCountAndMayStopAfterTheBlocks) {
  // Variant 20 has four outputs: 2 header bytes + 4 blocks x 11 + 4 IP rows x 7 = 74 bytes.
  const M::Variant& gateway = *M::VariantFor(20);
  const WireLayout& layout = M::LayoutFor(gateway);
  EXPECT_EQ(layout.size, 74u);
  Bytes b = {1, 4};
  for (int k = 0; k < 4; ++k) b.insert(b.end(), kSingle.begin(), kSingle.end());
  // Each IP row is an enable byte, the address 239.1.1.(r+1), then the port 0x04D2 = 1234
  // little-endian.
  for (int r = 0; r < 4; ++r) b.insert(b.end(), {1, 239, 1, 1, std::uint8_t(r + 1), 0xD2, 0x04});
  auto record = WireRecord::Decode(layout, b);
  ASSERT_TRUE(record);
  const WireRecordArray& rows = *M::IpRowsOf(layout);
  EXPECT_EQ(record->GetElement(rows, 3, M::kIpRowFields[1]), 0xEF010104u);
  EXPECT_EQ(record->GetElement(rows, 3, M::kIpRowFields[2]), 1234u);
  EXPECT_EQ(OutputBlockFromRecord(*record, M::OutputsOf(layout).PositionOf(3)).networkId, "abcd");
  EXPECT_EQ(record->Encode(), b);

  // 46 = 2 + 4 x 11 bytes: the blocks without the IP rows still decode, and the record then
  // reports no tail.
  Bytes blocksOnly(b.begin(), b.begin() + 46);
  auto shorter = WireRecord::Decode(layout, blocksOnly);
  ASSERT_TRUE(shorter);
  EXPECT_FALSE(shorter->hasTail());
  // Another device's count is another layout.
  b[1] = 2;
  // The second byte is the output count; a reply claiming 2 outputs does not fit this 4-output
  // layout.
  EXPECT_EQ(CheckReplyFit(layout, b), ReplyFit::kGuard);
  EXPECT_EQ(M::LayoutFor(*M::VariantFor(39)).size, 88u);
  EXPECT_EQ(M::LayoutFor(*M::VariantFor(86)).size, 45u);
  // Parameter 0 has no multi-output variant.
  EXPECT_EQ(M::VariantFor(0), nullptr);
}

// The bitrate text and the identifiers: refusals, never truncation.
TEST(MuxOutputEntry, BitrateTextsAndIdentifiers) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> kbps;
  };
  // Refused are a comma, an empty text or a lone dot, two dots, a minus sign, and more than three
  // decimals unless the extra ones are zeros. Also refused is anything above 4294967.295 Mbit/s,
  // the largest kbit/s count a uint32 holds. Leading zeros and a leading dot are accepted, so .5
  // gives 500.
  const Case cases[] = {{"38.5", 38500},   {"38", 38000},  {"38,5", std::nullopt}, {"", std::nullopt},
                        {".", std::nullopt}, {"1.2.3", std::nullopt}, {"38.12345", std::nullopt}, {"38.12300", 38123}, {".5", 500},
                        {"4294967.295", 4294967295u}, {"4294967.296", std::nullopt}, {"99999999", std::nullopt},
                        {"-1", std::nullopt}, {"0004294967", 4294967000u}};
  for (const Case& c : cases) EXPECT_EQ(ParseOutputBitrateKbps(c.text), c.kbps) << c.text;

  WireRecord record = *WireRecord::Decode(S::Layout(), kSingle);
  struct Edit {
    OutputBlockTexts texts;
    bool accepted;
    std::string message;
  };
  // Texts are bitrate, TS ID, NET. ID and IP insert; the ids are hex up to ffff, IP insert is
  // decimal up to 65535.
  const Edit edits[] = {
      {{"40", "ffff", "1", "65535"}, true, ""},
      {{"40,1", "1", "1", "1"}, false, "Output bitrate error!"},
      {{"40", "10000", "1", "1"}, false, "TS ID must be between 0x0 and 0xFFFF."},
      {{"40", "1", "xyz", "1"}, false, "NET. ID must be between 0x0 and 0xFFFF."},
      {{"40", "1", "1", "65536"}, false, "IP Insert must be between 0 and 65535."},
  };
  for (const Edit& e : edits) {
    WireRecord edited = record;
    const auto r = ApplyOutputBlock(edited, 0, e.texts);
    EXPECT_EQ(bool(r), e.accepted) << e.texts.tsId << " " << r.message;
    if (!e.accepted) {
      // rfind at position 0 tests that the message starts with the expected text.
      EXPECT_EQ(r.message.rfind(e.message, 0), 0u) << "[" << r.message << "]";
      EXPECT_EQ(edited.Encode(), kSingle) << "a refused edit leaves the record as it was";
    } else {
      EXPECT_EQ(edited.Get(S::kBitrate), 40000u);
      EXPECT_EQ(edited.Get(S::kTsId), 0xFFFFu);
      // The tables byte is not among the texts, so an accepted edit keeps 0x95 as read.
      EXPECT_EQ(edited.Get(S::kTables), 0x95u);
    }
  }
}

TEST(AsiMonitorStatusLayout, SevenBytesBothForms) {
  // Program count 12, bitrate 0x9470 = 38000 kbit/s, lock byte 0x81, lock bitrate 0x26.
  const Bytes b = {12, 0x70, 0x94, 0x00, 0x00, 0x81, 0x26};
  auto record = WireRecord::Decode(AsiMonitorStatus::Layout(), b);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get(AsiMonitorStatus::kProgramCount), 12u);
  EXPECT_EQ(record->Get(AsiMonitorStatus::kBitrate), 38000u);
  EXPECT_EQ(record->Get(AsiMonitorStatus::kLocked), 0x81u);
  EXPECT_EQ(record->Get(AsiMonitorStatus::kLockBitrate), 0x26u);
  // The two-output status read request is the single output byte; the single form takes no such
  // payload.
  EXPECT_TRUE(IsReadRequestFor(AsiMonitorStatus::ABLayout(), Bytes{2}));
  EXPECT_FALSE(IsReadRequestFor(AsiMonitorStatus::Layout(), Bytes{2}));
  EXPECT_FALSE(WireRecord::Decode(AsiMonitorStatus::Layout(), Bytes(b.begin(), b.begin() + 6)));
}

// The bitmap is 1024 bytes with one bit per PID, highest bit first: byte 2 bit 0x40 is 2 x 8 + 1 =
// 0x11, and byte 1023 bit 0x01 is 0x1FFF.
TEST(PidMonitorBitmapLayout, PresentPidsAscendAndAShortBitmapListsNone) {
  Bytes bitmap(1024, 0);
  bitmap[0] = 0x80;           // PID 0
  bitmap[2] = 0x40;           // PID 0x11
  bitmap[1023] = 0x01;        // PID 0x1FFF
  EXPECT_EQ(PidMonitorBitmap::PresentPids(bitmap), (std::vector<std::uint16_t>{0x0000, 0x0011, 0x1FFF}));
  const std::uint16_t pids[] = {0x1FFF, 0x0011, 0x0000, 0x2000};
  // BitmapOf sets bits regardless of input order and leaves out 0x2000, which is past the last
  // PID.
  EXPECT_EQ(PidMonitorBitmap::BitmapOf(pids), bitmap);
  // One byte short yields no PIDs at all rather than a partial list.
  EXPECT_TRUE(PidMonitorBitmap::PresentPids(Bytes(bitmap.begin(), bitmap.end() - 1)).empty());
  // The bitmap read request is seven zero bytes.
  EXPECT_TRUE(IsReadRequestFor(PidMonitorBitmap::Layout(), Bytes(7, 0)));
}

}  // namespace
