/*
 * Covers the shared device records: the SAS multiplex and QAM-16 program records, the SAS CA
 * block, and the multi-QAM and QAM-16 status records. Each test builds bytes as a device sends
 * them with Put and PutText, then decodes them with WireRecord::Decode against a page layout. It
 * reads fields by path through Text and expects Encode to return the received bytes unchanged,
 * including bytes no field names. Decode must refuse input one byte short of its layout, and edits
 * through SetText must touch only their own field's bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace {

// Overwrites in place from offset at; copy does not grow the vector, so the caller must size it to
// hold the whole list.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
  std::copy(values.begin(), values.end(), bytes.begin() + std::ptrdiff_t(at));
}

// Copies the text without its terminating zero and relies on the fixture's zero fill to end the
// string.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const char* text) {
  std::memcpy(bytes.data() + at, text, std::strlen(text));
}

// When GetText cannot read the path, this records a test failure and returns whatever text GetText
// left behind.
std::string Text(const WireRecord& record, std::string_view path) {
  std::string text;
  EXPECT_TRUE(record.GetText(path, text)) << path;
  return text;
}

struct Expect {
  const char* path;
  const char* text;
};

// A multiplex program as a device sends it: carried on A and C, scrambled,
// two streams, an output selector behind its marker, and every byte the page
// does not name filled with something other than zero.
std::vector<std::uint8_t> MuxProgramFixture() {
  // 283 bytes is the whole record; decoding 282 of them is refused further down.
  std::vector<std::uint8_t> b(283, 0);
  b[0] = 0x15;
  PutText(b, 1, "CCTV-1");
  PutText(b, 33, "News");
  Put(b, 65, {0x01, 0x00, 0x65, 0x00});              // service IDs 1 and 101
  Put(b, 69, {0x00, 0x01, 0x00, 0x02, 0x01, 0x01, 0x02, 0x02});  // PMT and PCR PIDs
  b[77] = 2;
  Put(b, 78, {0, 1, 2, 3});                          // AC indexes
  Put(b, 82, {0x00, 0x05, 0x01, 0x05, 0x02, 0x05, 0xFF, 0x1F});  // ECM PIDs
  Put(b, 90, {0x05, 0, 0, 0, 0, 0, 0, 0x80});        // stream scramble states
  Put(b, 98, {0x02, 0x00, 0x01, 0x10, 0x01});        // MPEG-2 video 0x100 -> 0x110
  Put(b, 103, {0x04, 0x01, 0x01, 0x11, 0x01});       // MPEG-2 audio 0x101 -> 0x111
  // Stream slots are 5 bytes each from byte 98: type, input PID, then output PID. 98 + 31 × 5 =
  // 253 is exactly where the marker sits, so the record holds at most 31 streams.
  std::fill(b.begin() + 108, b.begin() + 253, 0xEE);  // unused stream room, kept
  Put(b, 253, {0x88, 0x83, 0x00, 0xAB, 0xCD, 0x01});  // marker, selector, kept, edit mark
  // Each trailing byte holds its own offset, so any shifted or dropped copy changes the encoding.
  for (std::size_t i = 259; i < 283; ++i) b[i] = std::uint8_t(i);
  return b;
}

// Multi-byte values here are read low byte first: 0x65 0x00 gives service ID 101, and 0x01 0x05
// gives ecmPid2 0x501. Byte 0 is a bit set: 0x15 sets bit 0 (A), bit 2 (C) and bit 4 (scrambled).
// acIndex and ecmPid are numbered from 1, while streamScramble is numbered from 0.
const Expect kMuxProgramTexts[] = {
    {"outputs", "A,C,scrambled"}, {"inputName", "CCTV-1"},    {"outputName", "News"},
    {"inputServiceId", "1"},      {"outputServiceId", "101"}, {"inputPmtPid", "0x100"},
    {"outputPmtPid", "0x200"},    {"inputPcrPid", "0x101"},   {"outputPcrPid", "0x202"},
    {"streamCount", "2"},         {"acIndex4", "3"},          {"ecmPid2", "0x501"},
    {"ecmPid4", "0x1FFF"},        {"streamScramble0", "0x5"}, {"streamScramble1", "0x80000000"},
    {"streams[0].type", "0x2"},   {"streams[1].inputPid", "0x101"}, {"streams[1].outputPid", "0x111"},
    {"selectorMarker", "0x88"},   {"outputSelector", "0x83"}, {"editMark", "1"},
};

TEST(WireSharedRecord, SasMuxProgramRecordRoundTrips) {
  const auto bytes = MuxProgramFixture();
  const auto record = WireRecord::Decode(SasMuxProgramRecord::Layout(), bytes);
  ASSERT_TRUE(record);
  for (const auto& e : kMuxProgramTexts) EXPECT_EQ(Text(*record, e.path), e.text) << e.path;
  // The layout's first array and SasMuxProgramRecord::kStreams must count alike.
  EXPECT_EQ(record->ElementCount(SasMuxProgramRecord::Layout().arrays[0]), 2u);
  EXPECT_EQ(record->ElementCount(SasMuxProgramRecord::kStreams), 2u) << "the constant the layout copies";
  // Field index 2 of a stream is its output PID, so stream 1 reads 0x111.
  EXPECT_EQ(record->GetElement(SasMuxProgramRecord::kStreams, 1, SasProgramFields::kStreamFields[2]), 0x111u);
  EXPECT_EQ(record->Encode(), bytes) << "every byte goes back as received";
  EXPECT_FALSE(WireRecord::Decode(SasMuxProgramRecord::Layout(), std::span(bytes).first(282)));
}

TEST(WireSharedRecord, SasMuxProgramStreamsNeverReachTheSelectorMarker) {
  auto bytes = MuxProgramFixture();
  // 32 streams would need 258 bytes and run past the marker at 253. The count is held to 31 for
  // element access, while the raw byte stays and ValueProblem reports it.
  bytes[77] = 32;  // a device that claims a stream more than the record holds before its marker
  auto record = *WireRecord::Decode(SasMuxProgramRecord::Layout(), bytes);
  const auto& streams = SasMuxProgramRecord::Layout().arrays[0];
  EXPECT_EQ(record.ElementCount(streams), 31u);
  EXPECT_EQ(record.ValueProblem("streamCount"), "above 31");
  // Stream 30 covers bytes 248..252, so its output PID 0x1FFF puts 0xFF in byte 251. Stream 31
  // does not exist.
  ASSERT_TRUE(record.SetText("streams[30].outputPid", "1fff"));
  EXPECT_EQ(record.bytes()[251], 0xFF) << "stream 30 ends just before the marker";
  EXPECT_FALSE(record.SetText("streams[31].outputPid", "0"));
  EXPECT_FALSE(record.SetText("streamCount", "32"));
  const auto out = record.Encode();
  // The oversized count does not grow the record, and the marker and selector come back as
  // received.
  EXPECT_EQ(out.size(), 283u);
  EXPECT_EQ(out[253], 0x88);
  EXPECT_EQ(out[254], 0x83);
}

TEST(WireSharedRecord, SasMuxProgramEditsTouchOnlyTheirBytes) {
  auto record = *WireRecord::Decode(SasMuxProgramRecord::Layout(), MuxProgramFixture());
  auto expected = MuxProgramFixture();
  ASSERT_TRUE(record.SetText("outputName", "Sports 2"));
  // Setting a name clears the whole 32-byte field at 33..64 before writing, so no tail of "News"
  // remains.
  std::fill(expected.begin() + 33, expected.begin() + 65, 0);
  PutText(expected, 33, "Sports 2");
  ASSERT_TRUE(record.SetText("outputs", "B"));
  // Output text replaces the whole flag byte, so "B" alone gives 0x02 and drops the scrambled bit.
  expected[0] = 0x02;
  ASSERT_TRUE(record.SetText("streams[1].outputPid", "0x1ff"));
  Put(expected, 106, {0xFF, 0x01});
  EXPECT_EQ(record.Encode(), expected);
  // 32 characters do not fit, since the field holds 31 characters plus a zero. 0x2000 exceeds 13
  // bits.
  EXPECT_FALSE(record.SetText("outputName", std::string(32, 'x'))) << "31 characters and the zero at most";
  EXPECT_FALSE(record.SetText("outputPmtPid", "2000")) << "a PID has 13 bits";
}

TEST(WireSharedRecord, SasQam16ProgramRecordIsTheMultiplexRecordThreeBytesOn) {
  const auto mux = MuxProgramFixture();
  // The channels word is read low byte first as 0x80010004. Bit 2 shows as QAM-03, bit 16 as
  // scrambled, and the unnamed bit 31 prints as hex. The multiplex bytes after its flag byte
  // follow, three bytes further on, for 283 + 3 = 286.
  std::vector<std::uint8_t> bytes{0x04, 0x00, 0x01, 0x80};  // QAM-03, scrambled, and a bit nobody names
  bytes.insert(bytes.end(), mux.begin() + 1, mux.end());
  ASSERT_EQ(bytes.size(), 286u);
  const auto record = WireRecord::Decode(SasQam16ProgramRecord::Layout(), bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(Text(*record, "channels"), "QAM-03,scrambled,0x80000000");
  const auto muxRecord = *WireRecord::Decode(SasMuxProgramRecord::Layout(), mux);
  for (const auto& e : kMuxProgramTexts) {
    // This record has channels instead of outputs, so that path is skipped.
    if (std::string_view(e.path) == "outputs") continue;
    EXPECT_EQ(Text(*record, e.path), Text(muxRecord, e.path)) << e.path;
  }
  EXPECT_EQ(record->Encode(), bytes);

  auto edited = *record;
  ASSERT_TRUE(edited.SetText("channels", "QAM-16"));
  // "QAM-16" sets bit 15 and clears the scrambled bit, while bit 31 stays.
  EXPECT_EQ(edited.Get(SasQam16ProgramRecord::kChannels), 0x80008000u) << "the unnamed bit stays";
}

// The CA block as the 0x24 reply carries it from byte 16.
std::vector<std::uint8_t> CaReplyFixture() {
  // The reply is 16 head bytes followed by the 202-byte block; the layout reads the block from
  // offset 16.
  std::vector<std::uint8_t> reply(16 + 202, 0);
  for (std::size_t i = 0; i < 16; ++i) reply[i] = 0x77;  // head bytes this layout does not read
  std::uint8_t* block = reply.data() + 16;
  // This is CAS entry 1, at block offset 44 with entries 44 bytes apart. It is enabled; superCasId
  // and ecmChannelId are high byte first, and the address follows as four bytes. ecmgPort (D2 04 =
  // 1234) and emmPid are low byte first. The EMMG TCP and UDP ports are high byte first (0x1F90 =
  // 8080), followed by the mode byte.
  const std::uint8_t cas2[] = {0x01, 0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x0A, 0x00, 0x00, 0x05,
                               0xD2, 0x04, 0x00, 0x01, 0x1F, 0x90, 0x1F, 0x91, 0x01};
  std::memcpy(block + 44, cas2, sizeof cas2);
  std::fill(block + 44 + 20, block + 88, 0x3C);  // kept bytes of CAS 2
  block[176] = 10;                                // encrypt period 10 s
  block[178] = 1;                                 // Pass
  std::fill(block + 179, block + 202, 0xC3);
  return reply;
}

TEST(WireSharedRecord, SasCaBlockReadFromItsReplyOffsetAndWrittenWhole) {
  const auto reply = CaReplyFixture();
  const auto& layout = SasCaBlock::Layout();
  const auto record = WireRecord::Decode(layout, reply);
  ASSERT_TRUE(record);
  const Expect texts[] = {{"cas[0].enabled", "off"},          {"cas[1].enabled", "on"},
                          {"cas[1].superCasId", "0x12345678"}, {"cas[1].ecmChannelId", "258"},
                          {"cas[1].ecmgAddress", "10.0.0.5"},  {"cas[1].ecmgPort", "1234"},
                          {"cas[1].emmPid", "0x100"},          {"cas[1].emmgTcpPort", "8080"},
                          {"cas[1].emmgUdpPort", "8081"},      {"cas[1].emmgMode", "UDP"},
                          {"encryptPeriod", "10"},             {"outputMode", "Pass"}};
  for (const auto& e : texts) EXPECT_EQ(Text(*record, e.path), e.text) << e.path;
  const std::vector<std::uint8_t> block(reply.begin() + 16, reply.end());
  EXPECT_EQ(record->Encode(), block);
  // EncodeWrite gives the bare block, while EncodeReply rebuilds a reply of full length that
  // decodes back to the same block.
  EXPECT_EQ(record->EncodeWrite(), block) << "0x25 carries the block alone";
  EXPECT_EQ(record->EncodeReply().size(), reply.size());
  EXPECT_TRUE(WireRecord::Decode(layout, record->EncodeReply())->Encode() == block);
  EXPECT_FALSE(WireRecord::Decode(layout, std::span(reply).first(217))) << "one byte short of the block";
  // A one-byte reply of 0 counts as both a read request for this layout and an accepted write; 2
  // is not accepted.
  EXPECT_TRUE(IsReadRequestFor(layout, std::vector<std::uint8_t>{0}));
  EXPECT_TRUE(WriteAccepted(layout, std::vector<std::uint8_t>{0}));
  EXPECT_FALSE(WriteAccepted(layout, std::vector<std::uint8_t>{2}));

  auto edited = *record;
  // Zero-padded octets are accepted as decimal, and cas[2] starts at block offset 88, so bytes 95
  // and 98 take 192 and 20.
  ASSERT_TRUE(edited.SetText("cas[2].ecmgAddress", "192.168.001.020"));
  EXPECT_EQ(edited.bytes()[88 + 7], 192);
  EXPECT_EQ(edited.bytes()[88 + 10], 20);
}

TEST(WireSharedRecord, MultiQamStatusShowsLocksAndFourBitrates) {
  // Bit 0 and bit 2 of the lock byte name CH-1 and CH-3. Each bitrate is four bytes, low byte
  // first, in thousandths: 0x9470 = 38000 shows as 38.000, and all-FF shows as 4294967.295.
  const std::vector<std::uint8_t> bytes{0x05,                    // CH-1 and CH-3 locked
                                        0x70, 0x94, 0x00, 0x00,  // 38.000 Mbit/s
                                        0x00, 0x00, 0x00, 0x00,  //
                                        0x39, 0x30, 0x00, 0x00,  // 12.345
                                        0xFF, 0xFF, 0xFF, 0xFF};
  const auto record = WireRecord::Decode(MultiQamStatus::Layout(), bytes);
  ASSERT_TRUE(record);
  const Expect texts[] = {{"locked", "CH-1,CH-3"},
                          {"outputs[0].bitrate", "38.000"},
                          {"outputs[1].bitrate", "0.000"},
                          {"outputs[2].bitrate", "12.345"},
                          {"outputs[3].bitrate", "4294967.295"}};
  for (const auto& e : texts) EXPECT_EQ(Text(*record, e.path), e.text) << e.path;
  EXPECT_EQ(record->Encode(), bytes);
  EXPECT_FALSE(WireRecord::Decode(MultiQamStatus::Layout(), std::span(bytes).first(16)));
}

TEST(WireSharedRecord, Qam16StatusAddressesSixteenChannelsByModule) {
  // One lock byte, then four modules of four 4-byte channels. Module m, channel c sits at 1 + 16m
  // + 4c and holds 10m + c + 1. So channels[13] (m = 3, c = 1) holds 32, shown as 0.032, and lock
  // bit 7 names CH-8.
  std::vector<std::uint8_t> bytes(65, 0);
  bytes[0] = 0x80;
  for (std::uint8_t m = 0; m < 4; ++m)
    for (std::uint8_t c = 0; c < 4; ++c) bytes[1 + 16 * m + 4 * c] = std::uint8_t(10 * m + c + 1);
  const auto record = WireRecord::Decode(Qam16Status::Layout(), bytes);
  ASSERT_TRUE(record);
  const auto& channels = Qam16Status::Layout().arrays[0];
  ASSERT_EQ(record->ElementCount(channels), 16u);
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(record->GetElement(channels, i, MultiQamStatus::kBitrate), 10 * (i / 4) + i % 4 + 1) << i;
  EXPECT_EQ(Text(*record, "channels[13].bitrate"), "0.032");
  EXPECT_EQ(Text(*record, "locked"), "CH-8");
  EXPECT_EQ(record->Encode(), bytes);
  EXPECT_FALSE(WireRecord::Decode(Qam16Status::Layout(), std::span(bytes).first(64)));
}

}  // namespace
