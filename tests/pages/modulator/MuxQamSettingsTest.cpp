/*
 * Tests decoding of the multiplexing QAM modulator's 93-byte settings reply into form text, and
 * the payload built back from that form. One test shows that an unedited form sends the reply back
 * byte for byte, and that 92 bytes do not decode. The table of entries shows which edits are
 * refused with which message and where accepted edits land in the payload.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EntryCases.h"
#include "wire/WireRecord.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/MuxQamSettingsForm.h"

namespace {

// Layout by offset: frequency in kHz at 0 to 3, attenuation in tenths of a dB at 4, constellation
// at 5, symbol rate at 6 to 7, inversion at 8, coding at 9 and a byte at 10. Twelve bytes follow
// at 11 to 22, then TS ID at 23, network ID at 25 and port at 27, all little-endian. These 29
// bytes plus 64 make 93.
std::vector<std::uint8_t> MuxQamReply() {
  std::vector<std::uint8_t> bytes = {
      0x90, 0x3B, 0x07, 0x00,  // 474.000 MHz
      0x05,                    // 0.5 dB
      0x05,                    // 256QAM
      0x70, 0x17,              // 6.000 MS/s
      0x00, 0x01,              // not inverted, Annex-B
      0x07,                    // byte 10: not the page's
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
      0x34, 0x12,  // TS ID 0x1234
      0xCD, 0xAB,  // NET. ID 0xABCD
      0x50, 0xC3,  // port 50000
  };
  // Every tail byte differs, so a build that dropped or moved any of them would not equal the
  // reply.
  for (int i = 0; i < 64; ++i) bytes.push_back(std::uint8_t(0xA0 + i));
  return bytes;
}

TEST(MuxQamSettings, GetThenUneditedSetSendsTheSameBytes) {
  const auto reply = MuxQamReply();
  ASSERT_EQ(reply.size(), 93u);
  const auto record = *WireRecord::Decode(MuxQamPayload::Layout(), reply);
  const auto form = MuxQamFormFromRecord(record);
  EXPECT_EQ(form.frequency, "474.000");
  EXPECT_EQ(form.attenuation, "0.5");
  EXPECT_EQ(form.symbolRate, "6.000");
  EXPECT_EQ(form.constellation, 5);
  EXPECT_EQ(form.inversion, 0);
  EXPECT_EQ(form.codingType, 1);
  EXPECT_EQ(form.tsId, "1234");
  // 0xCD, 0xAB read little-endian as 0xABCD and shows in lower-case hex without a prefix; port
  // 0xC350 shows in decimal as 50000.
  EXPECT_EQ(form.networkId, "abcd");
  EXPECT_EQ(form.ipInsertPort, "50000");
  const auto out = BuildMuxQamSettingsPayload(form, record);
  ASSERT_TRUE(out.result) << out.result.message;
  EXPECT_EQ(out.payload, reply);
}

TEST(MuxQamSettings, ReplyShorterThanNinetyThreeBytesIsNotParsed) {
  const auto reply = MuxQamReply();
  // One byte short of the 93 the layout needs, so nothing is decoded.
  EXPECT_FALSE(WireRecord::Decode(MuxQamPayload::Layout(), std::span(reply).first(92)));
}

TEST(MuxQamSettings, EntriesAndMessages) {
  const auto record = *WireRecord::Decode(MuxQamPayload::Layout(), MuxQamReply());
  // Accepted TS IDs are hex: abc is 0x0ABC, sent as BC 0A at offset 23. Five hex digits exceed
  // 0xFFFF and are refused like non-hex text. A frequency of 474.25 becomes 474250 kHz, which is
  // 0x073C8A, sent as 8A 3C 07 00. An attenuation of 12.3 is refused as off the 0.5 step.
  CheckEntryCases<MuxQamSettingsForm>(record, &MuxQamFormFromRecord, &BuildMuxQamSettingsPayload, {
      {"ts id ffff", [](auto& f) { f.tsId = "ffff"; }, "", 23, {0xFF, 0xFF}},
      {"ts id abc", [](auto& f) { f.tsId = "abc"; }, "", 23, {0xBC, 0x0A}},
      {"empty ts id", [](auto& f) { f.tsId = ""; }, "TS ID must be between 0x0 and 0xFFFF."},
      {"freq abc", [](auto& f) { f.frequency = "abc"; }, "Output frequency must be between 0.000 and 99999.999."},
      {"port 5oo", [](auto& f) { f.ipInsertPort = "5oo"; }, "IP Insert must be between 0 and 65535."},
      {"ts id 10000", [](auto& f) { f.tsId = "10000"; }, "TS ID must be between 0x0 and 0xFFFF."},
      {"ts id 123456789", [](auto& f) { f.tsId = "123456789"; }, "TS ID must be between 0x0 and 0xFFFF."},
      {"ts id 1g", [](auto& f) { f.tsId = "1g"; }, "TS ID must be between 0x0 and 0xFFFF."},
      {"net id 1FFFF", [](auto& f) { f.networkId = "1FFFF"; }, "NET. ID must be between 0x0 and 0xFFFF."},
      {"port 65536", [](auto& f) { f.ipInsertPort = "65536"; }, "IP Insert must be between 0 and 65535."},
      {"att 12.3", [](auto& f) { f.attenuation = "12.3"; }, "ATT value must be changed with step 0.5."},
      {"att 1;5", [](auto& f) { f.attenuation = "1;5"; }, "ATT value error,should be 0-9 or ."},
      {"freq", [](auto& f) { f.frequency = "474.25"; }, "", 0, {0x8A, 0x3C, 0x07, 0x00}},
      {"yes and annex a", [](auto& f) {
         // The expected bytes reach offset 10, so they also show that byte 10 goes out unchanged
         // as 0x07.
         f.inversion = 1;
         f.codingType = 0;
       }, "", 8, {1, 0, 0x07}},
  });
}

}  // namespace
