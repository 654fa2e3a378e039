/*
 * Checks how a layout frames a record on the link. It covers request bytes with named fields,
 * replies that are accepted only at the right offset, segment and guard bytes, and writes built
 * from a prefix, the record and a suffix and answered by a status byte. kProgram ties these
 * together. Decode, CheckReplyFit and RecordBytesOfReply must agree on which replies to refuse.
 * The grouped-array tests then check kModules, whose channel records are spread over fixed-size
 * module blocks. Those tests show how a count read from the wire is capped by storage and by
 * received bytes.
 */
#include <gtest/gtest.h>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace {

// A program read: the request names an input and a program index; the reply
// repeats them, holds 0x01 in byte 2 and the record from byte 3; a write puts
// the input and program before the record and 0xAA after it, and is answered
// with a status byte.
constexpr std::uint8_t kRequest[] = {0, 0, 1};
// input and program name bytes 0 and 1 of both the request and the write prefix; only input has a
// maximum, 63.
constexpr WireField kAddress[] = {
    {.name = "input", .label = "Input", .offset = 0, .maximum = 63},
    {.name = "program", .label = "Program", .offset = 1},
};
constexpr std::uint8_t kPrefix[] = {0, 0, 0};
constexpr std::uint8_t kSuffix[] = {0xAA};
// Reply byte 2 must be 0x01, or the reply is refused as another shape.
constexpr WireGuard kGuards[] = {{.offset = 2, .value = 0x01}};
constexpr WireField kFields[] = {
    {.name = "pid", .offset = 0, .width = 2},
    {.name = "extra", .offset = 2, .width = 2},
};
// The record is 4 bytes but only 2 are required. With the record starting at reply byte 3, a reply
// needs at least 3 + 2 = 5 bytes. Only replies carrying segment 2 are taken.
constexpr WireLayout kProgram{.name = "Program",
                              .readCommand = 0x21,
                              .writeCommand = 0x23,
                              .size = 4,
                              .minimumLength = 2,
                              .fields = kFields,
                              .request = {.initial = kRequest, .fields = kAddress},
                              .recordOffset = 3,
                              .replyGuards = kGuards,
                              .replySegment = 2,
                              .writePrefix = {.initial = kPrefix, .fields = kAddress},
                              .writeSuffix = {.initial = kSuffix},
                              .writeStatus = {.checked = true, .offset = 0, .accepted = 0}};

TEST(WireFraming, ReplyIsParsedFromItsOffsetOnlyWhenItsGuardsHold) {
  // Record bytes 0x34 0x12 and 0x78 0x56 are read low byte first. receivedLength counts only the 4
  // record bytes after the offset, not the 3 framing bytes.
  const std::vector<std::uint8_t> reply{5, 7, 0x01, 0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(CheckReplyFit(kProgram, reply), ReplyFit::kFits);
  const auto record = WireRecord::Decode(kProgram, reply);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get(kFields[0]), 0x1234u);
  EXPECT_EQ(record->Get(kFields[1]), 0x5678u);
  EXPECT_EQ(record->receivedLength(), 4u);

  struct Case {
    std::vector<std::uint8_t> payload;
    ReplyFit fit;
  };
  // Each refused payload must also make Decode fail and RecordBytesOfReply return nothing.
  const Case refused[] = {
      {{5, 7, 0x02, 0x34, 0x12, 0x78, 0x56}, ReplyFit::kGuard},  // another shape, same length
      {{5, 7, 0x01, 0x34}, ReplyFit::kShort},                    // record shorter than its minimum
      {{5, 7}, ReplyFit::kShort},                                // not even the guard byte
      {{}, ReplyFit::kShort},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(CheckReplyFit(kProgram, c.payload), c.fit) << c.payload.size();
    EXPECT_FALSE(WireRecord::Decode(kProgram, c.payload)) << c.payload.size();
    EXPECT_TRUE(RecordBytesOfReply(kProgram, c.payload).empty());
  }
  // The short-reply message names the required length, 3 + 2 = 5 bytes.
  EXPECT_NE(ReplyFitText(ReplyFit::kShort, kProgram, 4).find("fewer than the 5"), std::string::npos);
}

TEST(WireFraming, ReplyOfAnotherSegmentIsRefused) {
  const std::vector<std::uint8_t> payload{5, 7, 0x01, 0x34, 0x12};
  for (std::uint8_t segment : {1, 2, 3}) {
    // The same payload is framed with segments 1, 2 and 3. The ReplyView overloads must take only
    // segment 2, matching replySegment.
    const auto frame = BuildLinkFrame(0x4154, 0x21, segment, 3, payload.data(), std::uint16_t(payload.size()));
    const ReplyView view(frame.data(), frame.size() - 4);  // CRC stripped, as the engine hands it over
    ASSERT_TRUE(view.valid());
    EXPECT_EQ(WireRecord::Decode(kProgram, view).has_value(), segment == 2) << int(segment);
    EXPECT_EQ(CheckReplyFit(kProgram, view), segment == 2 ? ReplyFit::kFits : ReplyFit::kSegment);
  }
}

TEST(WireFraming, RequestBytesCarryNamedFieldsAndTellReadsApart) {
  // A new frame record starts from the layout's initial request bytes 0, 0, 1.
  WireFrameRecord request(kProgram.request);
  EXPECT_EQ(std::vector<std::uint8_t>(request.bytes().begin(), request.bytes().end()),
            (std::vector<std::uint8_t>{0, 0, 1}));
  ASSERT_TRUE(request.SetText("input", "5"));
  ASSERT_TRUE(request.SetText("program", "7"));
  EXPECT_EQ(std::vector<std::uint8_t>(request.bytes().begin(), request.bytes().end()),
            (std::vector<std::uint8_t>{5, 7, 1}));
  // 64 is above input's maximum of 63, and a refused set leaves the request bytes unchanged.
  EXPECT_FALSE(request.SetText("input", "64")) << "above the field's maximum";
  const auto unknown = request.SetText("channel", "1");
  EXPECT_FALSE(unknown);
  EXPECT_NE(unknown.message.find("the fields are input, program"), std::string::npos) << unknown.message;

  // A read request must have the request's length. Its fixed byte 2 must equal 1, but the named
  // bytes 0 and 1 may hold any value.
  const std::vector<std::uint8_t> read{5, 7, 1}, other{5, 7, 0}, longer{5, 7, 1, 0};
  EXPECT_TRUE(IsReadRequestFor(kProgram, read)) << "named bytes may hold anything";
  EXPECT_FALSE(IsReadRequestFor(kProgram, other)) << "a fixed byte differs";
  EXPECT_FALSE(IsReadRequestFor(kProgram, longer));
  // A layout without request bytes counts only an empty payload as its read.
  constexpr WireLayout plain{.name = "Plain", .size = 2, .minimumLength = 2, .fields = kFields};
  EXPECT_TRUE(IsReadRequestFor(plain, {}));
  EXPECT_FALSE(IsReadRequestFor(plain, read)) << "a payload is not a read of a layout without request bytes";
}

TEST(WireFraming, WriteIsPrefixRecordSuffixAndItsStatusIsChecked) {
  // With no prefix given, the write starts with kPrefix's zeros, so the address 5, 7 from the
  // reply is not carried over. The 4 record bytes and 0xAA follow.
  auto record = *WireRecord::Decode(kProgram, std::vector<std::uint8_t>{5, 7, 1, 0x34, 0x12, 0x78, 0x56});
  EXPECT_EQ(record.EncodeWrite(), (std::vector<std::uint8_t>{0, 0, 0, 0x34, 0x12, 0x78, 0x56, 0xAA}));
  WireFrameRecord prefix(kProgram.writePrefix);
  prefix.Set(kAddress[0], 5);
  prefix.Set(kAddress[1], 7);
  // Only the named prefix bytes change; byte 2 keeps kPrefix's zero.
  EXPECT_EQ(record.EncodeWrite(&prefix), (std::vector<std::uint8_t>{5, 7, 0, 0x34, 0x12, 0x78, 0x56, 0xAA}));

  // The status is checked at byte 0 and must equal 0, so {0, 9} is accepted and {1} is not.
  EXPECT_TRUE(WriteAccepted(kProgram, std::vector<std::uint8_t>{0, 9}));
  EXPECT_FALSE(WriteAccepted(kProgram, std::vector<std::uint8_t>{1}));
  EXPECT_FALSE(WriteAccepted(kProgram, {})) << "no status byte is no acceptance";
  constexpr WireLayout plain{.name = "Plain", .size = 2, .minimumLength = 2, .fields = kFields};
  // A layout without a status check accepts an empty answer, and its write is the record alone,
  // with no prefix or suffix.
  EXPECT_TRUE(WriteAccepted(plain, {}));
  EXPECT_EQ(WireRecord::Decode(plain, std::vector<std::uint8_t>{1, 2})->EncodeWrite(),
            (std::vector<std::uint8_t>{1, 2}));
}

TEST(WireFraming, ReplyBuiltForALayoutParsesBackToTheSameRecord) {
  // Encoding an unset kProgram record holds only zeros, apart from what the test sets.
  WireRecord record(kProgram);
  ASSERT_TRUE(record.Set(kFields[0], 0x1FFF));
  // The reply carries the request's named bytes as 0, 0, the guard 0x01, then the record, with
  // 0x1FFF written low byte first as 0xFF 0x1F.
  const auto reply = record.EncodeReply();
  EXPECT_EQ(reply, (std::vector<std::uint8_t>{0, 0, 0x01, 0xFF, 0x1F, 0, 0}));
  const auto back = WireRecord::Decode(kProgram, reply);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Encode(), record.Encode());
}

// Channels in modules: four 2-byte records per 10-byte module block, the
// module count in byte 0, channels[0..15] numbered straight through.
constexpr WireField kChannelFields[] = {{.name = "frequency", .offset = 0, .width = 2}};
// A record's position is offset + (i / perGroup) * groupStride + (i % perGroup) * stride. For
// example, i = 15 gives 1 + 3 * 10 + 3 * 2 = 37, and the last record ends at 39, inside the 41
// bytes. Because countsGroups is set, the count field holds modules, and records are modules times
// 4.
constexpr WireRecordArray kChannels[] = {{.name = "channels",
                                          .offset = 1,
                                          .stride = 2,
                                          .maxCount = 16,
                                          .countField = "modules",
                                          .fields = kChannelFields,
                                          .perGroup = 4,
                                          .groupStride = 10,
                                          .countsGroups = true}};
constexpr WireField kModuleFields[] = {{.name = "modules", .offset = 0}};
constexpr WireLayout kModules{.name = "Modules", .size = 41, .minimumLength = 1, .fields = kModuleFields,
                              .arrays = kChannels};

TEST(WireGroupedArray, RecordsAreAddressedAcrossGroups) {
  EXPECT_EQ(kChannels[0].PositionOf(0), 1u);
  EXPECT_EQ(kChannels[0].PositionOf(3), 7u);
  EXPECT_EQ(kChannels[0].PositionOf(4), 11u);
  EXPECT_EQ(kChannels[0].PositionOf(15), 37u);

  std::vector<std::uint8_t> bytes(41, 0);
  // Two modules give 8 channels. channels[4] starts module 1 at 1 + 10 = 11, and 0x34 0x12 reads
  // as 0x1234, which is 4660.
  bytes[0] = 2;
  bytes[11] = 0x34;  // channels[4] = module 1, channel 0
  bytes[12] = 0x12;
  auto record = *WireRecord::Decode(kModules, bytes);
  EXPECT_EQ(record.ElementCount(kChannels[0]), 8u);
  std::string text;
  ASSERT_TRUE(record.GetText("channels[4].frequency", text));
  EXPECT_EQ(text, "4660");
  EXPECT_FALSE(record.GetText("channels[8].frequency", text)) << "module 2 is not counted";
  // channels[7] is module 1, channel 3, at 1 + 10 + 3 * 2 = 17. 258 is 0x0102, stored low byte
  // first.
  ASSERT_TRUE(record.SetText("channels[7].frequency", "258"));
  EXPECT_EQ(record.bytes()[17], 0x02);
  EXPECT_EQ(record.bytes()[18], 0x01);
  EXPECT_NE(record.Dump().find("channels[7].frequency"), std::string::npos);
}

TEST(WireGroupedArray, CountFromTheWireIsBoundedByStorageAndBytes) {
  struct Case {
    std::uint8_t modules;
    std::size_t received;
    std::size_t records;
  };
  // Records count only when whole and inside the received bytes. With 15 bytes, channels 0 to 3
  // end by byte 9, channel 4 ends at 13 and channel 5 ends at 15, so 6 count. With 8 bytes,
  // channel 3 at bytes 7 and 8 would end at 9, so only 3 count. 9 modules would mean 36 records,
  // capped at maxCount 16.
  const Case cases[] = {
      {9, 41, 16},  // more modules than the layout holds
      {4, 15, 6},   // module 0 whole, two channels of module 1
      {4, 8, 3},    // the fourth channel of module 0 is one byte short
      {1, 41, 4},
      {0, 41, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.received, 0);
    bytes[0] = c.modules;
    const auto record = *WireRecord::Decode(kModules, bytes);
    EXPECT_EQ(record.ElementCount(kChannels[0]), c.records) << int(c.modules) << " modules, " << c.received;
  }
  // A count written here, not read, may fill the storage.
  std::vector<std::uint8_t> bytes(15, 0);
  bytes[0] = 1;
  auto record = *WireRecord::Decode(kModules, bytes);
  // A count set by text is capped by maxCount only, not by the 15 bytes received, so 3 modules
  // give 12 records.
  ASSERT_TRUE(record.SetText("modules", "3"));
  EXPECT_EQ(record.ElementCount(kChannels[0]), 12u);
  // The last record, channel 11, sits at 1 + 2 * 10 + 3 * 2 = 27 and ends at 29.
  EXPECT_EQ(record.Encode().size(), 29u) << "cut after the last channel of module 2";
}

}  // namespace
