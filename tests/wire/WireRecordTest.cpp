/*
 * Checks WireRecord's decoding, text editing, encoding and dumping on kCounted, which mixes every
 * field kind with a counted array. kTailed adds an optional tail and a field copied from another,
 * and kRated a fixed-count array. Decode refuses payloads shorter than minimumLength. Received
 * bytes limit how many array records and whether the tail count, and SetText refusals change
 * nothing. Encode rebuilds the bytes from the fields: zeroed ranges are cleared, reserved ranges
 * are kept as read, and copies are taken from their source. The last test checks that every
 * registered layout can be found by name and that its fields, arrays and frames fit inside it
 * without overlap.
 */
#include <gtest/gtest.h>

#include "wire/WireFieldText.h"
#include "wire/WireLayoutRegistry.h"
#include "wire/WireRecord.h"

namespace {

// A small layout that uses every feature: a big-endian word, a scaled value,
// a list, a zeroed and a kept reserved range, a copied field, a tail, and a
// counted array of 3-byte records.
constexpr NamedValue kModes[] = {{0, "off"}, {1, "auto"}, {2, "manual"}};
// Each stream record is 3 bytes: a big-endian hex pid capped at 0x1FFF, then a mode byte.
constexpr WireField kRecordFields[] = {
    {.name = "pid", .offset = 0, .width = 2, .format = FieldFormat::kHex, .order = ByteOrder::kBig, .maximum = 0x1FFF},
    {.name = "enabled", .offset = 2, .format = FieldFormat::kList, .values = kModes},
};
// Streams start at 12 with a 3-byte stride, so 4 of them end at 24, the layout's size; their count
// is the byte at offset 11.
constexpr WireRecordArray kArrays[] = {
    {.name = "streams", .offset = 12, .stride = 3, .maxCount = 4, .countField = "count", .fields = kRecordFields}};
// level keeps one decimal, so the raw minimum 5 and maximum 300 mean 0.5 and 30.0 dB.
constexpr WireField kFields[] = {
    {.name = "word", .label = "Word", .offset = 0, .width = 2, .order = ByteOrder::kBig},
    {.name = "level", .label = "Level", .offset = 2, .width = 2, .format = FieldFormat::kScaled, .decimals = 1,
     .unit = "dB", .minimum = 5, .maximum = 300},
    {.name = "mode", .label = "Mode", .offset = 4, .format = FieldFormat::kList, .values = kModes},
    {.name = "zeroed", .offset = 5, .width = 2, .format = FieldFormat::kBytes, .role = FieldRole::kZeroed},
    {.name = "kept", .offset = 7, .width = 2, .format = FieldFormat::kBytes, .role = FieldRole::kReserved},
    {.name = "port", .label = "Port", .offset = 9, .width = 2},
    {.name = "count", .offset = 11},
};
// A minimum of 12 bytes covers every plain field up to count at offset 11, but no stream.
constexpr WireLayout kCounted{.name = "Counted", .readCommand = 0x70, .writeCommand = 0x71, .size = 24,
                              .minimumLength = 12, .fields = kFields, .arrays = kArrays};

// head alone meets the minimum. extra and extraCopy form a tail, and extraCopy is written from
// head when encoding.
constexpr WireField kTailFields[] = {
    {.name = "head", .offset = 0, .width = 2},
    {.name = "extra", .offset = 2, .width = 2},
    {.name = "extraCopy", .offset = 4, .width = 2, .role = FieldRole::kReserved, .copyOf = "head"},
};
constexpr WireLayout kTailed{.name = "Tailed", .size = 6, .minimumLength = 2, .fields = kTailFields};

std::vector<std::uint8_t> CountedFixture() {
  return {0x12, 0x34,        // word, big-endian
          0x7D, 0x00,        // level 125 = 12.5 dB
          0x09,              // mode outside its list
          0xAA, 0xBB,        // zeroed
          0xCC, 0xDD,        // kept
          0xD2, 0x04,        // port 1234
          0x02,              // two streams
          0x01, 0x00, 0x01,  // pid 0x0100, auto
          0x1F, 0xFF, 0x02,  // pid 0x1FFF, manual
          0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
}

TEST(WireRecord, ShortPayloadIsNotParsed) {
  const auto bytes = CountedFixture();
  // Eleven bytes fall one short of minimumLength 12; twelve bytes decode with no streams present.
  EXPECT_FALSE(WireRecord::Decode(kCounted, std::span(bytes).first(11)));
  EXPECT_TRUE(WireRecord::Decode(kCounted, std::span(bytes).first(12)));
}

TEST(WireRecord, DecodeReadsEveryKindOfField) {
  const auto bytes = CountedFixture();
  const auto record = WireRecord::Decode(kCounted, bytes);
  ASSERT_TRUE(record);
  // word is big-endian, 0x12 0x34 giving 0x1234. port is little-endian, 0xD2 0x04 giving 0x04D2,
  // which is 1234.
  EXPECT_EQ(record->Get(kFields[0]), 0x1234u);
  EXPECT_EQ(record->Get(kFields[1]), 125u);
  EXPECT_EQ(record->Get(kFields[2]), 9u);
  EXPECT_EQ(record->Get(kFields[5]), 1234u);
  ASSERT_EQ(record->ElementCount(kArrays[0]), 2u);
  EXPECT_EQ(record->GetElement(kArrays[0], 1, kRecordFields[0]), 0x1FFFu);

  struct Case {
    const char* path;
    const char* text;
  };
  // A mode outside its list shows as its number, kept bytes show as lowercase hex, and a hex field
  // shows with no leading zeros.
  const Case cases[] = {{"word", "4660"},         {"level", "12.5"},         {"mode", "9"},
                        {"kept", "ccdd"},         {"streams[0].pid", "0x100"}, {"streams[1].enabled", "manual"}};
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(record->GetText(c.path, text)) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
}

TEST(WireRecord, EncodeSendsBackWhatWasReadExceptZeroedFields) {
  const auto bytes = CountedFixture();
  const auto record = WireRecord::Decode(kCounted, bytes);
  ASSERT_TRUE(record);
  // Encode stops after the counted streams, at 12 + 2 * 3 = 18 bytes, and clears the zeroed bytes
  // 5 and 6.
  auto expected = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 18);  // cut after the two streams
  expected[5] = expected[6] = 0;
  EXPECT_EQ(record->Encode(), expected) << "out-of-list mode 9 and the kept bytes go back as read";
}

TEST(WireRecord, SetTextRefusesWhatDoesNotFitAndChangesNothing) {
  auto record = *WireRecord::Decode(kCounted, CountedFixture());
  const auto before = record.Encode();
  struct Case {
    const char* path;
    const char* text;
    const char* message;  // a part of the refusal
  };
  // Numbers are checked against the field's range before storing, even when they overflow. A
  // number outside a list is refused although Decode kept 9. An index past the received count is
  // refused, reserved fields cannot be set, and unknown paths name the layout.
  const Case cases[] = {
      {"port", "65536", "Port must be 0 to 65535"},
      {"port", "-1", "Port"},
      {"port", "12a", "is not an unsigned number"},
      {"level", "0.4", "Level must be 0.5 to 30.0 dB"},
      {"level", "30.1", "Level must be 0.5 to 30.0 dB"},
      {"level", "12.55", "at most 1 decimals"},
      {"mode", "turbo", "one of off, auto, manual"},
      {"mode", "3", "Mode must be one of off, auto, manual"},
      {"word", "99999999999999999999999", "Word must be 0 to 65535"},
      {"streams[0].pid", "2000", "must be 0x0 to 0x1FFF"},
      {"streams[2].pid", "1", "streams has 2 records"},
      {"kept", "0000", "reserved"},
      {"nosuch", "1", "no field \"nosuch\" in Counted"},
  };
  for (const auto& c : cases) {
    const auto r = record.SetText(c.path, c.text);
    EXPECT_FALSE(r.ok) << c.path << "=" << c.text;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
  // After every refusal, the encoded bytes must be as they were.
  EXPECT_EQ(record.Encode(), before);
}

TEST(WireRecord, SetTextWritesTheFieldOnly) {
  auto record = *WireRecord::Decode(kCounted, CountedFixture());
  struct Case {
    const char* path;
    const char* text;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  // "30" stores 300 = 0x012C low byte first, and ".5" stores 5. List names match regardless of
  // case. A hex field reads "0010" as hex, 0x10, stored big-endian at stream 1's offset 12 + 3 =
  // 15.
  const Case cases[] = {
      {"word", "0xBEEF", 0, {0xBE, 0xEF}},      {"level", "30", 2, {0x2C, 0x01}},
      {"level", ".5", 2, {0x05, 0x00}},         {"mode", "Manual", 4, {0x02}},
      {"mode", "1", 4, {0x01}},                 {"port", "65535", 9, {0xFF, 0xFF}},
      {"streams[1].pid", "0010", 15, {0x00, 0x10}},
  };
  for (const auto& c : cases) {
    auto before = record.Encode();
    ASSERT_TRUE(record.SetText(c.path, c.text)) << c.path;
    auto after = record.Encode();
    // The expected bytes are the earlier encoding with only this field's bytes replaced.
    std::copy(c.bytes.begin(), c.bytes.end(), before.begin() + std::ptrdiff_t(c.offset));
    EXPECT_EQ(after, before) << c.path << "=" << c.text;
  }
}

TEST(WireRecord, CountFromTheWireIsBoundedByStorageAndBytes) {
  auto bytes = CountedFixture();
  // 200 is capped at maxCount 4, so all 24 bytes are encoded.
  bytes[11] = 200;  // the device claims 200 streams; the layout holds 4
  auto record = *WireRecord::Decode(kCounted, bytes);
  EXPECT_EQ(record.ElementCount(kArrays[0]), 4u);
  EXPECT_EQ(record.Encode().size(), 24u);
  bytes[11] = 3;
  // Stream 0 at bytes 12 to 14 arrived, but stream 1 at 15 to 17 would need 18 bytes, so only one
  // counts and Encode ends at 12 + 3 = 15.
  bytes.resize(16);  // one whole record and one byte of the second arrived
  record = *WireRecord::Decode(kCounted, bytes);
  EXPECT_EQ(record.ElementCount(kArrays[0]), 1u) << "records that did not arrive are not counted";
  EXPECT_EQ(record.GetElement(kArrays[0], 1, kRecordFields[0]), 0u);
  std::string text;
  EXPECT_FALSE(record.GetText("streams[1].pid", text));
  EXPECT_EQ(record.Encode().size(), 15u) << "a write carries only the record that arrived";
}

// A status of fixed-count records: one lock byte, four 4-byte rates.
constexpr WireField kRateFields[] = {{.name = "rate", .offset = 0, .width = 4}};
constexpr WireRecordArray kRates[] = {{.name = "rates", .offset = 1, .stride = 4, .maxCount = 4, .fields = kRateFields}};
constexpr WireField kLockField[] = {{.name = "locked", .offset = 0}};
// Four 4-byte rates after the lock byte give 1 + 16 = 17 bytes; the minimum 5 covers the lock byte
// and the first rate.
constexpr WireLayout kRated{.name = "Rated", .size = 17, .minimumLength = 5, .fields = kLockField, .arrays = kRates};

TEST(WireRecord, RecordCutByTheReplyEndIsNotSentBack) {
  // Lock bits, the first rate, two bytes of the second.
  const std::vector<std::uint8_t> reply{0x0C, 0x31, 0x99, 0x00, 0x00, 0x01, 0x26};
  // Rate 0 at bytes 1 to 4 is whole; only bytes 5 and 6 of rate 1 arrived.
  const auto record = *WireRecord::Decode(kRated, reply);
  EXPECT_EQ(record.ElementCount(kRates[0]), 1u);
  std::vector<std::uint8_t> expected(17, 0);
  std::copy_n(reply.begin(), 5, expected.begin());
  EXPECT_EQ(record.Encode(), expected) << "the half rate would go back glued to zeros";
}

TEST(WireRecord, TailCountsOnlyWhenWhole) {
  // The copy is written from head, so the read 0x09 0x09 becomes 0x01 0x00.
  const std::vector<std::uint8_t> whole{0x01, 0x00, 0x02, 0x00, 0x09, 0x09};
  auto record = *WireRecord::Decode(kTailed, whole);
  EXPECT_TRUE(record.hasTail());
  std::string text;
  EXPECT_TRUE(record.GetText("extra", text));
  EXPECT_EQ(text, "2");
  // The copy is written from the field it copies, whatever was read there.
  EXPECT_EQ(record.Encode(), (std::vector<std::uint8_t>{0x01, 0x00, 0x02, 0x00, 0x01, 0x00}));

  // Each length stops short of the tail's end at 6, so extra reads as 0 and cannot be shown, even
  // when its own two bytes arrived.
  for (std::size_t length : {2u, 4u, 5u}) {
    auto part = *WireRecord::Decode(kTailed, std::span(whole).first(length));
    EXPECT_FALSE(part.hasTail()) << length;
    EXPECT_FALSE(part.GetText("extra", text)) << length;
    EXPECT_EQ(part.Get(kTailFields[1]), 0u) << length << ": a partial tail is not taken";
  }
}

// A tool that writes back what it read sends no tail the device did not
// send; a page that writes the whole record still can.
TEST(WireRecord, WriteAsReadLeavesOutATailTheReplyDidNotCarry) {
  const std::vector<std::uint8_t> whole{0x01, 0x00, 0x02, 0x00, 0x09, 0x09};
  // As read, a whole reply goes back in full; a reply without its whole tail goes back as head
  // only. EncodeWrite still sends all 6 bytes.
  EXPECT_EQ(WireRecord::Decode(kTailed, whole)->EncodeWriteAsRead().size(), 6u);
  const auto part = *WireRecord::Decode(kTailed, std::span(whole).first(4));
  EXPECT_EQ(part.EncodeWriteAsRead(), (std::vector<std::uint8_t>{0x01, 0x00}));
  EXPECT_EQ(part.EncodeWrite().size(), 6u);

  // Arrays keep the whole records that arrived, not the cut one.
  const std::vector<std::uint8_t> rated{0x0C, 0x31, 0x99, 0x00, 0x00, 0x01, 0x26, 0x00, 0x00, 0x07};
  const auto record = *WireRecord::Decode(kRated, rated);
  EXPECT_EQ(record.EncodeWriteAsRead(), (std::vector<std::uint8_t>{0x0C, 0x31, 0x99, 0x00, 0x00, 0x01, 0x26, 0x00, 0x00}));
}

TEST(WireRecord, DumpNamesValuesUnitsAndNotes) {
  const auto record = *WireRecord::Decode(kCounted, CountedFixture());
  const std::string dump = record.Dump();
  // The dump's header gives received and full sizes. It also shows units, out-of-list notes, the
  // handling of reserved and zeroed ranges, and each array's record count and paths.
  for (const char* part : {"Counted (24 of 24 bytes received)", "12.5 dB", "9 (not in list)", "reserved, sent back",
                           "sent as zeros", "streams: 2 records", "streams[1].pid", "0x1FFF"})
    EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

TEST(WireLayoutRegistry, EveryLayoutIsFoundByNameAndConsistent) {
  ASSERT_FALSE(AllWireLayouts().empty());
  for (const WireLayout* layout : AllWireLayouts()) {
    EXPECT_EQ(FindWireLayout(layout->name), layout);
    EXPECT_LE(layout->minimumLength, layout->size) << layout->name;
    for (const auto& f : layout->fields) {
      // A field's end must lie within the layout, and numeric fields may only be 1, 2 or 4 bytes
      // wide.
      EXPECT_LE(f.end(), layout->size) << layout->name << "." << f.name;
      if (f.isNumber()) {
        EXPECT_TRUE(f.width == 1 || f.width == 2 || f.width == 4) << layout->name << "." << f.name;
      }
      if (!f.copyOf.empty()) {
        EXPECT_NE(layout->FindField(f.copyOf), nullptr) << layout->name << "." << f.name;
      }
    }
    // Every record an array may hold lies inside the layout and clear of
    // the layout's own fields (a selector marker behind the streams, say).
    for (const auto& a : layout->arrays) {
      ASSERT_GT(a.maxCount, 0u) << layout->name << "." << a.name;
      for (const auto& f : a.fields) EXPECT_LE(f.end(), a.stride) << layout->name << "." << a.name << "." << f.name;
      // first is the array's first byte and end is one past its last possible record, using
      // PositionOf so that grouped arrays are covered.
      const std::size_t first = a.PositionOf(0), end = a.PositionOf(a.maxCount - 1) + a.stride;
      EXPECT_LE(end, layout->size) << layout->name << "." << a.name;
      for (const auto& f : layout->fields)
        for (std::size_t i = 0; i < a.maxCount; ++i) {
          const std::size_t at = a.PositionOf(i);
          // Every possible record, not just the first and last, is checked against each layout
          // field, so a field sitting between groups is caught.
          EXPECT_TRUE(f.end() <= at || f.offset >= at + a.stride)
              << layout->name << "." << f.name << " overlaps " << a.name << "[" << i << "]";
        }
      EXPECT_LT(first, end);
    }
    for (const auto* frame : {&layout->request, &layout->writePrefix, &layout->writeSuffix})
      for (const auto& f : frame->fields) EXPECT_LE(f.end(), frame->size()) << layout->name << "." << f.name;
  }
  EXPECT_EQ(FindWireLayout("NoSuchLayout"), nullptr);
}

}  // namespace
