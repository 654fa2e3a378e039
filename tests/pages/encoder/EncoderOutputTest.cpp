/*
 * Tests the encoder output functions without any widgets: the wire layouts in
 * EncoderOutputPayload, BuildEncoderOutputPayload, which checks an EncoderOutputForm and merges it
 * into the record as read, EncoderOutputShapeForReply, which picks layout, channel count and
 * standard per variant, WorkingTimeText, and the EncoderStatus layouts. Each test decodes a
 * hand-built reply, fills a form, and compares the bytes that come out or the refusal message.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "pages/encoder/EncoderOutputForm.h"
#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/encoder/EncoderOutputShape.h"
#include "pages/encoder/EncoderStatus.h"
#include "wire/WireRecord.h"

namespace {

namespace P = EncoderOutputPayload;
namespace V = EncoderOutputVariants;
using Bytes = std::vector<std::uint8_t>;

// Output block: SDT+CAT, CH1/CH3 multiplexed, TS ID 0x1234, network 0xABCD,
// reserved 6-8 = 11 22 33, 38.5 Mbit/s, working 90061 s, reserved 18.. = 0x5A.
Bytes Block() {
  // Worked values: bytes 9-12 are 0x00009664 = 38500 thousandths (38.500), and bytes 13-16 are
  // 0x00015FCD = 90061 s.
  Bytes b(45, 0x5A);
  const Bytes head = {0x05, 0x05, 0x34, 0x12, 0xCD, 0xAB, 0x11, 0x22, 0x33, 0x64, 0x96, 0x00, 0x00,
                      0xCD, 0x5F, 0x01, 0x00, 0x00};
  std::copy(head.begin(), head.end(), b.begin());
  return b;
}

// Appends the standard byte at index 45, then filler bytes equal to their own index up to total.
Bytes WithStandard(std::uint8_t standard, std::size_t total) {
  Bytes b = Block();
  b.push_back(standard);
  for (std::size_t i = b.size(); i < total; ++i) b.push_back(std::uint8_t(i));
  return b;
}

// Describes the same settings as Block, so an unedited Set must give Block back; the record
// argument is not used.
EncoderOutputForm FormOf(const WireRecord& record, int channels) {
  EncoderOutputForm form;
  form.channels = channels;
  form.tsId = "1234";
  form.networkId = "abcd";
  form.sdt = form.cat = true;
  form.mux[0] = form.mux[2] = true;
  form.totalBitrate = "38.5";
  (void)record;
  return form;
}

TEST(EncoderOutputLayouts, BlockDecodesAndAnUneditedSetSendsItBack) {
  auto record = WireRecord::Decode(P::Layout(), Block());
  ASSERT_TRUE(record);
  std::string text;
  ASSERT_TRUE(record->GetText("totalBitrate", text));
  EXPECT_EQ(text, "38.500");
  EXPECT_EQ(record->Get(*P::Layout().FindField("workingTime")), 90061u);
  // 90061 + 3723 = 93784 s = 1 day + 2 h + 3 min + 4 s.
  EXPECT_EQ(WorkingTimeText(90061 + 3600 + 120 + 3), "Working:001Day02Hour03Min.04Sec.");
  // 999 days show as 000, so the three-digit day field does not show 999.
  EXPECT_EQ(WorkingTimeText(999u * 86400u + 5), "Working:000Day00Hour00Min.05Sec.");
  auto out = BuildEncoderOutputPayload(FormOf(*record, 4), *record);
  ASSERT_TRUE(out.result) << out.result.message;
  // Reserved bytes 6-8 and 18 onward come back as read.
  EXPECT_EQ(out.payload, Block());
}

// The byte at 45 decides which layout accepts the reply: terrestrial (101 bytes) takes 0 and 2,
// cable (69 bytes) takes 1 and 3, and neither takes 4.
TEST(EncoderOutputLayouts, StandardByteGuardsTheSingleRfForms) {
  struct Case {
    std::uint8_t standard;
    bool terrestrial, cable;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, false}, Case{3, false, true},
                        Case{4, false, false}}) {
    SCOPED_TRACE(int(c.standard));
    EXPECT_EQ(WireRecord::Decode(P::TerrestrialLayout(), WithStandard(c.standard, 101)).has_value(), c.terrestrial);
    EXPECT_EQ(WireRecord::Decode(P::CableLayout(), WithStandard(c.standard, 69)).has_value(), c.cable);
  }
}

TEST(EncoderOutputLayouts, ModulatorBlockOnlyWhenWholeElseSetSendsTheHead) {
  // A DVB-T reply of 60 bytes holds no whole block: nothing of it is shown or sent.
  const Bytes reply = WithStandard(0, 60);
  // The reply decodes with the terrestrial layout but without its tail.
  const EncoderOutputShape shape = EncoderOutputShapeForReply(V::kSingleRf4, reply, 1, 1, InitialEncoderOutputShape(24));
  ASSERT_EQ(shape.layout, &P::TerrestrialLayout());
  auto record = WireRecord::Decode(*shape.layout, reply);
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->hasTail());
  EncoderOutputForm form = FormOf(*record, 4);
  form.totalBitrate.reset();
  form.standard = 0;
  form.frequency = "abc";  // not looked at: the block is not there
  auto out = BuildEncoderOutputPayload(form, *record);
  ASSERT_TRUE(out.result) << out.result.message;
  // Only the 45-byte block plus the standard byte, 46 bytes, is written; the bad frequency is
  // never checked.
  EXPECT_EQ(out.payload, Bytes(reply.begin(), reply.begin() + 46));
}

TEST(EncoderOutputLayouts, CableWritesSixtyNineBytesWithCodingTypeZero) {
  Bytes reply = WithStandard(1, 69);
  reply[46 + 9] = 1;  // Annex B as reported
  auto record = WireRecord::Decode(P::CableLayout(), reply);
  ASSERT_TRUE(record);
  EncoderOutputForm form = FormOf(*record, 4);
  form.standard = 1;
  form.frequency = "474";
  form.attenuation = "2.5";
  form.symbolRate = "6.875";
  form.choices = {{"cableConstellation", 4u}};
  auto out = BuildEncoderOutputPayload(form, *record);
  ASSERT_TRUE(out.result) << out.result.message;
  ASSERT_EQ(out.payload.size(), 69u);
  // The coding type goes out as 0 although 1 was read, while inversion at 46+8 and bytes 56 onward
  // are sent as read.
  EXPECT_EQ(out.payload[46 + 9], 0);
  EXPECT_EQ(out.payload[46 + 8], reply[46 + 8]);  // inversion as read
  EXPECT_EQ(out.payload[46 + 5], 4);
  // Attenuation in tenths: 2.5 -> 25. Frequency in kHz: 474 MHz -> 474000 = 0x073B90, stored
  // little-endian at 46-49.
  EXPECT_EQ(out.payload[46 + 4], 25);
  EXPECT_EQ((Bytes(out.payload.begin() + 46, out.payload.begin() + 50)), (Bytes{0x90, 0x3B, 0x07, 0x00}));
  EXPECT_TRUE(std::equal(reply.begin() + 56, reply.end(), out.payload.begin() + 56));
}

TEST(EncoderOutputLayouts, SetChecksInOrderWithTheirMessages) {
  struct Case {
    const char* what;
    void (*change)(EncoderOutputForm&);
    const char* message;
  };
  // Each case breaks one field of a valid form; a failure gives its message and an empty payload.
  const Case cases[] = {
      {"bad id character", [](EncoderOutputForm& f) { f.tsId = "12g"; }, "TS and Original Network ID should be 0-9,a-f or A-F!"},
      {"id above FFFF", [](EncoderOutputForm& f) { f.networkId = "10000"; }, "NET. ID must be between 0x0 and 0xFFFF."},
      {"bitrate letter", [](EncoderOutputForm& f) { f.totalBitrate = "38a"; }, "Output bitrate error!"},
      {"bitrate beyond u32", [](EncoderOutputForm& f) { f.totalBitrate = "4294967.296"; },
       "Total Bitrate must be between 0.000 and 4294967.295."},
  };
  auto record = WireRecord::Decode(P::Layout(), Block());
  ASSERT_TRUE(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncoderOutputForm form = FormOf(*record, 4);
    c.change(form);
    auto out = BuildEncoderOutputPayload(form, *record);
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.result.message, c.message);
    EXPECT_TRUE(out.payload.empty());
  }
}

TEST(EncoderOutputLayouts, BitrateThousandthsAndMultiplexBits) {
  auto record = WireRecord::Decode(P::Layout(), Block());
  ASSERT_TRUE(record);
  EncoderOutputForm form = FormOf(*record, 4);
  form.totalBitrate = "38.1230";  // a zero past the thousandths changes nothing
  form.mux = {};
  form.mux[0] = true;
  form.upperNibbleMux = true;  // 4-channel 0x1808: "1 MUX" is bit 4, bits 0-3 kept
  auto out = BuildEncoderOutputPayload(form, *record);
  ASSERT_TRUE(out.result) << out.result.message;
  // With upperNibbleMux, box 1 sets bit 4 and the read bits 0-3 (0x05) are kept: 0x10 | 0x05 =
  // 0x15.
  EXPECT_EQ(out.payload[1], 0x15);
  // 38.123 -> 38123 = 0x94EB, little-endian at bytes 9-12.
  EXPECT_EQ((Bytes(out.payload.begin() + 9, out.payload.begin() + 13)), (Bytes{0xEB, 0x94, 0x00, 0x00}));
  // Twelve channels: boxes 9-12 go into byte 17.
  form.upperNibbleMux = false;
  form.channels = 12;
  form.mux[9] = form.mux[11] = true;
  out = BuildEncoderOutputPayload(form, *record);
  ASSERT_TRUE(out.result) << out.result.message;
  // With twelve channels byte 1 takes boxes 1-8 only (0x01), and box index 8 + n sets bit n of
  // byte 17: indices 9 and 11 give 0x02 | 0x08 = 0x0A.
  EXPECT_EQ(out.payload[1], 0x01);
  EXPECT_EQ(out.payload[17], 0x0A);
}

TEST(EncoderOutputShapes, ChannelCountsStandardsAndTheTwelveChannelSwitch) {
  const Bytes block = Block();
  Bytes sixteen(53, 0);
  const auto withHead = [&](std::uint8_t count, std::uint8_t second) {
    Bytes b(8, 0);
    b[0] = count;
    b[1] = second;
    b.insert(b.end(), block.begin(), block.end());
    return b;
  };
  EncoderOutputShape current = InitialEncoderOutputShape(V::kByHeader);
  // The third argument gives the count here: 12 stays 12, 5 shows as 8, 4 stays 4.
  EXPECT_EQ(EncoderOutputShapeForReply(V::kByHeader, block, 12, 1, current).channels, 12);
  EXPECT_EQ(EncoderOutputShapeForReply(V::kByHeader, block, 5, 1, current).channels, 8);
  EXPECT_EQ(EncoderOutputShapeForReply(V::kByHeader, block, 4, 1, current).channels, 4);
  // 87: a count the page cannot show keeps what it shows.
  current = InitialEncoderOutputShape(V::kSixteen);
  current.channels = 8;
  // For this variant the count is head byte 0: 12 is taken, 200 keeps the current 8.
  EXPECT_EQ(EncoderOutputShapeForReply(V::kSixteen, withHead(12, 0), 1, 1, current).channels, 12);
  EXPECT_EQ(EncoderOutputShapeForReply(V::kSixteen, withHead(200, 0), 1, 1, current).channels, 8);
  // 85 answering with 8 first: the 12-channel form, with the count it gives.
  Bytes dual12 = withHead(8, 2);
  dual12.resize(108, 0);
  current = InitialEncoderOutputShape(V::kSingleRf8);
  EncoderOutputShape shape = EncoderOutputShapeForReply(V::kSingleRf8, dual12, 1, 1, current);
  // A head of count 8 and second byte 2 in a 108-byte reply switches to the dual-RF 12 layout with
  // DTMB and keeps 8 channels.
  EXPECT_TRUE(shape.becomesDualRf12);
  EXPECT_EQ(shape.layout, &P::DualRf12Layout());
  EXPECT_EQ(shape.channels, 8);
  EXPECT_EQ(shape.standard, P::kDtmb);
  // 85 with standard 2: the block is read as DTMB-shaped, the standard shown stays.
  shape = EncoderOutputShapeForReply(V::kSingleRf8, WithStandard(2, 101), 1, 1, current);
  EXPECT_EQ(shape.layout, &P::TerrestrialLayout());
  // Standard 2 at byte 45 picks the terrestrial layout, but the shape keeps the standard it
  // already had.
  EXPECT_EQ(shape.standard, current.standard);
  // 89: count and standard from the header.
  shape = EncoderOutputShapeForReply(V::kDualRf8, Bytes(100, 0), 4, 0, InitialEncoderOutputShape(V::kDualRf8));
  EXPECT_EQ(shape.channels, 4);
  // Arguments 4 and 0 give 4 channels and DVB-T.
  EXPECT_EQ(shape.standard, P::kDvbt);
}

TEST(EncoderOutputLayouts, DualRfIdentifiersServeBothPlacesAndTheHeadGoesAsZeros) {
  Bytes reply(108, 0);
  reply[0] = 12;
  reply[1] = 2;
  reply[2] = 0x77;
  auto record = WireRecord::Decode(P::DualRf12Layout(), reply);
  ASSERT_TRUE(record);
  EncoderOutputForm form = FormOf(*record, 12);
  form.totalBitrate.reset();
  form.standard = P::kDtmb;
  form.tsId = "2a";
  form.frequency = "474";
  form.attenuation = "1";
  form.frequency2 = "482";
  form.attenuation2 = "1.5";
  form.tsId2 = "2b";
  form.networkId2 = "10";
  form.power = "9.9";
  form.rf1 = true;
  form.nit2 = true;
  auto out = BuildEncoderOutputPayload(form, *record);
  ASSERT_TRUE(out.result) << out.result.message;
  ASSERT_EQ(out.payload.size(), 108u);
  // The 8-byte head goes out as zeros, including the 0x77 that was read at byte 2.
  EXPECT_EQ(Bytes(out.payload.begin(), out.payload.begin() + 8), Bytes(8, 0));
  EXPECT_EQ(out.payload[8 + 2], 0x2A);
  // TS ID 2a is written both in the block (8+2) and in the RF part (53+38); the second TS ID goes
  // to 53+40.
  EXPECT_EQ(out.payload[53 + 38], 0x2A);
  EXPECT_EQ(out.payload[53 + 40], 0x2B);
  // Power and attenuation are in tenths: 9.9 -> 99 at 53+0 and 1.5 -> 15 at 53+31.
  EXPECT_EQ(out.payload[53 + 0], 99);  // DTMB power in 0.1 dB
  EXPECT_EQ(out.payload[53 + 2], 0x01);
  EXPECT_EQ(out.payload[53 + 35], 0x04);
  EXPECT_EQ(out.payload[53 + 31], 15);
}

TEST(EncoderStatusLayouts, SecondBitrateOnlyWhenTheReplyCarriesIt) {
  Bytes reply(10, 0);
  reply[1] = 0x10;
  auto status = WireRecord::Decode(EncoderStatus::DualRfLayout(), reply);
  ASSERT_TRUE(status);
  // A 10-byte status has neither the second bitrate nor any channel elements.
  EXPECT_FALSE(status->IsAvailable(EncoderStatus::kBitrate2));
  EXPECT_EQ(status->ElementCount(*EncoderStatus::DualRfLayout().FindArray("channels")), 0u);
  reply.resize(53, 0);
  reply[49] = 0x20;
  status = WireRecord::Decode(EncoderStatus::DualRfLayout(), reply);
  ASSERT_TRUE(status);
  // Growing the reply to 53 bytes makes byte 49 readable as the second bitrate.
  EXPECT_EQ(status->Get(EncoderStatus::kBitrate2), 0x20u);
  // 19 bytes are too few for the 16-channel status layout.
  EXPECT_FALSE(WireRecord::Decode(EncoderStatus::Layout16(), Bytes(19, 0)).has_value());
}

}  // namespace
