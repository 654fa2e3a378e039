/*
 * Tests the source-analysis request chain, the "Set" payload built from it, and the program record
 * parser. A Chain starts with StartParse or StartRefresh and is then fed each device reply through
 * OnReply. Each returned Step may carry the next request to send, an end flag and a message. After
 * the program records are read, BuildOperate combines them with a caller-supplied output block
 * into the "Set" payload, or returns a refusal. The tests check the request order, refusals, the
 * counts bounded by the payload, and the stream and CA limits of one record.
 */
#include <gtest/gtest.h>

#include "link/LinkFrame.h"
#include "pages/receiver/CiAnalysis.h"
#include "pages/receiver/CiProgramRecord.h"

namespace {

namespace A = CiAnalysis;
namespace P = CiProgramRecord;
using Bytes = std::vector<std::uint8_t>;

// Builds a kProgram reply: source, program index and program count, then a zeroed record of
// P::kSize bytes whose first byte is the operation.
Bytes ProgramReply(std::uint8_t source, std::uint8_t index, std::uint8_t count, std::uint8_t operation = 0) {
  Bytes p = {source, index, count};
  Bytes record(P::kSize, 0);
  record[0] = operation;
  p.insert(p.end(), record.begin(), record.end());
  return p;
}

TEST(CiAnalysis, ThreeProgramsGiveTheRequestSequenceOfTheAnalysedSource) {
  A::Chain chain;
  std::vector<A::Request> sent = {chain.StartParse(3)};
  // Every request the chain asks for next is appended, so sent ends up holding the whole exchange
  // in order, starting with the StartParse request.
  const auto reply = [&](std::uint8_t command, const Bytes& payload) {
    const A::Step step = chain.OnReply(command, payload);
    if (step.next) sent.push_back(*step.next);
    return step;
  };
  // A second probe byte of 1 lets the parse go on; the refusal test shows that 255 and 0 end it
  // instead.
  reply(A::kProbe, {3, 1});
  // Source 3, count 1, then one four-byte entry whose last two bytes, F0 1F, read little-endian as
  // the pid 0x1FF0 checked below.
  reply(A::kCat, {3, 1, 0x00, 0x0B, 0xF0, 0x1F});
  // 74 bytes is a full output block; the refusal test shows that 73 are not stored.
  reply(A::kOutput, Bytes(74, 0x22));
  // The count 3 from the first program reply makes the chain ask for indexes 2 and 3; the second
  // reply carries operation 7.
  reply(A::kProgram, ProgramReply(3, 1, 3));
  reply(A::kProgram, ProgramReply(3, 2, 3, 7));
  // The reply for index 3 of 3 ends the chain, and its Step still carries the version request, the
  // last expected entry.
  const A::Step last = reply(A::kProgram, ProgramReply(3, 3, 3));
  EXPECT_TRUE(last.ended);
  const std::vector<std::pair<std::uint8_t, Bytes>> expected = {
      {A::kProbe, {3, 1, 0}}, {A::kCat, {3}},        {A::kOutput, {3}},          {A::kProgram, {3, 1, 0}},
      {A::kProgram, {3, 2, 0}}, {A::kProgram, {3, 3, 0}}, {LinkFrame::kVersion, {}}};
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, expected[i].first) << i;
    EXPECT_EQ(sent[i].payload, expected[i].second) << i;
  }
  EXPECT_EQ(chain.programCount(), 3u);
  ASSERT_EQ(chain.cat().size(), 1u);
  EXPECT_EQ(chain.cat()[0].pid, 0x1FF0);
  // "Set": 1, 3, the three operation bytes (7 kept as read), the output block: 79 bytes.
  std::array<std::uint8_t, A::kOutputSize> output{};
  output.fill(0x22);
  const auto operate = A::BuildOperate(chain, output);
  ASSERT_TRUE(operate.refusal.empty());
  ASSERT_EQ(operate.payload.size(), 79u);
  // 1, the program count 3, then the operations of programs 1 to 3 in index order: 0, 7, 0.
  EXPECT_EQ(Bytes(operate.payload.begin(), operate.payload.begin() + 5), (Bytes{1, 3, 0, 7, 0}));
  // A duplicated reply does not advance the ended chain.
  EXPECT_FALSE(chain.OnReply(A::kProgram, ProgramReply(3, 3, 3)).next);
}

TEST(CiAnalysis, RefusalsCountsAndShortReplies) {
  struct Case {
    Bytes probe;
    std::string message;
  };
  // Each probe ends the chain with a message and no next request: 255 gives the "No this source"
  // text and 0 the "no input" text, and codes 9 and 7 are shown as UNKNOW.
  const Case cases[] = {{{4, 255}, "No this source2(TS IP),please choose other source:3"},
                        {{9, 255}, "No this source1(UNKNOW),please choose other source."},
                        {{2, 0}, "Source DVB-S/S2 no input."},
                        {{7, 0}, "Source UNKNOW no input."}};
  for (const Case& c : cases) {
    A::Chain chain;
    chain.StartParse(c.probe[0]);
    const A::Step step = chain.OnReply(A::kProbe, c.probe);
    EXPECT_TRUE(step.ended);
    EXPECT_FALSE(step.next);
    EXPECT_EQ(step.message, c.message);
  }

  A::Chain chain;
  // A refresh sends no probe, so the CAT, output and program replies are fed directly.
  chain.StartRefresh(2);
  // A CAT count beyond the payload takes the entries present.
  chain.OnReply(A::kCat, Bytes{2, 200, 0x00, 0x0B, 0xF0, 0x1F, 0x01});
  EXPECT_EQ(chain.cat().size(), 1u);
  // One byte short of the block, so no output is kept.
  chain.OnReply(A::kOutput, Bytes(73, 0));
  EXPECT_FALSE(chain.output());
  // 2091 bytes: counted, not stored; the count is bounded to 128.
  Bytes shortReply = ProgramReply(2, 1, 250);
  shortReply.pop_back();
  auto step = chain.OnReply(A::kProgram, shortReply);
  EXPECT_EQ(chain.programCount(), 128u);
  EXPECT_FALSE(chain.Record(1));
  // A record too short to store still advances the chain to index 2 of the same source.
  ASSERT_TRUE(step.next);
  EXPECT_EQ(step.next->payload, (Bytes{2, 2, 0}));
  // Two bytes carry no count: the count stays.
  chain.OnReply(A::kProgram, Bytes{2, 2});
  EXPECT_EQ(chain.programCount(), 128u);
  // "Set" names the program not read.
  const auto operate = A::BuildOperate(chain, {});
  EXPECT_EQ(operate.refusal, "Program 1 was not read: parse the source again before setting.");
  EXPECT_TRUE(operate.payload.empty());
}

TEST(CiProgramRecord, NamesStreamsAndCaBoundedByTheRecord) {
  Bytes r(P::kSize, 0);
  r[0] = 9;
  std::fill_n(r.begin() + 1, 32, 'N');  // no zero in the name field
  r[77] = 200;                           // streams: at most 32
  // Byte 78 is the first stream's type; 27 is 0x1B, which StreamTypeName shows as H.264 VIDEO(1B).
  r[78] = 27;
  // Byte 5 of a stream block is its CA count, followed by four-byte entries; 01 0B reads as system
  // 0x0B01 and 03 18 as pid 0x1803.
  r[78 + 5] = 2;
  const Bytes ca = {0x00, 0x0B, 0x02, 0x18, 0x01, 0x0B, 0x03, 0x18};
  std::copy(ca.begin(), ca.end(), r.begin() + 78 + 6);
  // Stream blocks are 48 bytes apart, so this is the second stream's CA count.
  r[78 + 48 + 5] = 255;  // stream CA: at most 10
  r[1614] = 255;         // program CA: at most 54, before the marker
  // This byte is what makes red true below.
  r[1833] = 1;
  const P::Program p = P::Parse(r);
  // Thirty-two 'N' bytes with no terminating zero give a name of only 31 characters.
  EXPECT_EQ(p.name, std::string(31, 'N'));
  EXPECT_EQ(r[32], 'N');  // the record keeps byte 32 as received
  EXPECT_EQ(p.OperationName(), "Bypass");
  EXPECT_EQ(p.streams.size(), 32u);
  EXPECT_EQ(p.streams[0].ca.size(), 2u);
  EXPECT_EQ(p.streams[0].ca[1].system, 0x0B01);
  EXPECT_EQ(p.streams[0].ca[1].pid, 0x1803);
  EXPECT_EQ(p.streams[1].ca.size(), 10u);
  EXPECT_EQ(p.ca.size(), 54u);
  EXPECT_TRUE(p.red);
  EXPECT_TRUE(p.Scrambled());
  EXPECT_EQ(P::StreamTypeName(27), "H.264 VIDEO(1B)");
  // An unknown type shows as Unknow with its code in hex.
  EXPECT_EQ(P::StreamTypeName(0x86), "Unknow(86)");
}

}  // namespace
