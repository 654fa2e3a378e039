/*
 * Tests the building of PSI sections back from parsed field trees. A fixture section is parsed
 * into a PsiFieldTree, and BuildBytes or BuildSectionFromTree turns the table node into bytes
 * again. Untouched and operator-edited trees must rebuild to the expected bytes with a valid CRC,
 * and damaged sections must be either refused or rebuilt to exactly the received bytes. Trees made
 * inconsistent, sections over a size limit and too small an output buffer must be refused with no
 * output written. Hand-made items check how fields of given bit widths and tag flags pack.
 */
#include <gtest/gtest.h>

#include <functional>

#include "link/Crc32Mpeg2.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiStructuralEdits.h"
#include "psi/PsiSectionParsers.h"
#include "PsiSectionFixtures.h"
#include "PsiTreeHelpers.h"

namespace {

// node points into tree, so it is valid only while this Parsed lives.
struct Parsed {
  PsiFieldTree tree;
  ProgramSummary summary;
  PsiItem* node = nullptr;
};

// Parses a fixture with the parser its table_id names; the SDT after a PAT of 8 programs.
void Parse(Parsed& p, const Bytes& b) {
  // The same 8-program PAT is parsed first for every table, so a PAT fixture is parsed into a tree
  // that already holds one.
  const Bytes pat = PatOfPrograms(8);
  ParsePatToTree(p.tree, p.summary, pat.data(), pat.size());
  PsiParseResult r;
  // Dispatches on table_id, the section's first byte. Each branch also picks the node that the
  // build will take.
  switch (b[0]) {
    case 0x00: r = ParsePatToTree(p.tree, p.summary, b.data(), b.size()); p.node = &p.tree.table(PsiTable::kPat); break;
    case 0x01: r = ParseCatToTree(p.tree, p.summary, b.data(), b.size()); p.node = &p.tree.table(PsiTable::kCat); break;
    case 0x02:
      r = ParsePmtToTree(p.tree, p.summary, b.data(), b.size(), 1, 1);
      p.node = p.tree.FindProgramNode(257);
      break;
    case 0x40: r = ParseNitToTree(p.tree, p.summary, b.data(), b.size()); p.node = &p.tree.table(PsiTable::kNit); break;
    case 0x42: r = ParseSdtToTree(p.tree, p.summary, b.data(), b.size()); p.node = &p.tree.table(PsiTable::kSdt); break;
  }
  // shown false means the parser refused the section, and diagnostic says why.
  ASSERT_TRUE(r.shown) << r.diagnostic;
}

TEST(PsiBuild, UntouchedSectionsRebuildByteForByte) {
  const std::vector<std::pair<const char*, Bytes>> sections = {
      {"PAT with a network entry", MakePat({{0, 0x10}, {1, 0x100}, {0x1234, 0x1FFF}})},
      {"PMT", MakePmt(1, 0x100, Descriptor(0x09, {0x0B, 0x00, 0xE1, 0x23}),
                      {{0x1B, 0x101, Descriptor(0x52, {1})}, {0x03, 0x102, {}}})},
      {"SDT", MakeSdt({{1, Concat({ServiceDescriptor("Prov", "One"), Descriptor(0x5D, {1, 2})})}, {2, {}}})},
      {"CAT", MakeCat(Concat({CaDescriptor(0x0100, 0x20, {1, 2, 3}), CaDescriptor(0x0B00, 0x1FFF)}))},
      {"satellite NIT", MakeNit(Descriptor(0x40, TextBytes("Sat Net")), {{0x10, SatelliteDelivery()}})},
      {"cable NIT", MakeNit({}, {{0x10, Concat({CableDelivery(), Descriptor(0x41, {0, 1, 1})})}, {0x11, {}}})},
  };
  // The rebuilt bytes, CRC included, must equal the fixture exactly. The fixtures cover empty
  // descriptor loops and both NIT delivery forms.
  for (const auto& [what, section] : sections) {
    SCOPED_TRACE(what);
    Parsed p;
    Parse(p, section);
    const Built built = BuildBytes(*p.node);
    ASSERT_TRUE(built.result.ok()) << built.result.error;
    EXPECT_EQ(built.bytes, section);
  }
}

// Any single damaged byte (with a CRC made valid again): the parse may refuse
// the section, the build may refuse the tree, but a section that is built
// must be the received one. Run under the address sanitizer this also shows
// that no read leaves the section.
TEST(PsiBuild, DamagedSectionsAreShownFaithfullyOrRefused) {
  const std::vector<Bytes> sections = {
      MakePat({{0, 0x10}, {1, 0x100}}),
      MakePmt(1, 0x100, Descriptor(0x09, {1, 2, 3, 4}), {{0x02, 0x101, Descriptor(0x52, {1})}, {0x03, 0x102, {}}}),
      MakeSdt({{1, Concat({ServiceDescriptor("P", "Name"), Descriptor(0x5D, {1})})}, {2, {}}}),
      MakeCat(Concat({CaDescriptor(0x0100, 0x20, {1}), CaDescriptor(0x0200, 0x21)})),
      MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, Concat({SatelliteDelivery(), Descriptor(0x41, {0})})},
                                                   {0x11, CableDelivery()}}),
  };
  int refused = 0, rebuilt = 0;
  for (const auto& section : sections) {
    // at + 4 < size leaves the last four bytes alone, since AppendCrc32 rewrites them from the
    // bytes before them. Each position gets 0x00, 0xFF, and its own value with the low or the high
    // bit flipped.
    for (std::size_t at = 0; at + 4 < section.size(); ++at) {
      for (const std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(section[at] ^ 0x01),
                                       std::uint8_t(section[at] ^ 0x80)}) {
        Bytes damaged = section;
        damaged[at] = value;
        // With a valid CRC, the damage reaches the parsers' field checks instead of failing at the
        // CRC.
        AppendCrc32(damaged.data(), damaged.size() - 4);
        SCOPED_TRACE("table " + std::to_string(section[0]) + " byte " + std::to_string(at) + " = " +
                     std::to_string(value));
        PsiFieldTree tree;
        ProgramSummary summary;
        const Bytes pat = PatOfPrograms(2);
        ParsePatToTree(tree, summary, pat.data(), pat.size());
        // An exact-size heap copy means any read past the section's end falls outside the
        // allocation.
        auto heap = std::make_unique<std::uint8_t[]>(damaged.size());
        std::copy(damaged.begin(), damaged.end(), heap.get());
        PsiParseResult r;
        const PsiItem* node = nullptr;
        switch (section[0]) {
          case 0x00: r = ParsePatToTree(tree, summary, heap.get(), damaged.size()); node = &tree.table(PsiTable::kPat); break;
          case 0x01: r = ParseCatToTree(tree, summary, heap.get(), damaged.size()); node = &tree.table(PsiTable::kCat); break;
          case 0x02:
            r = ParsePmtToTree(tree, summary, heap.get(), damaged.size(), 1, 1);
            node = tree.FindProgramNode(257);
            break;
          case 0x40: r = ParseNitToTree(tree, summary, heap.get(), damaged.size()); node = &tree.table(PsiTable::kNit); break;
          case 0x42: r = ParseSdtToTree(tree, summary, heap.get(), damaged.size()); node = &tree.table(PsiTable::kSdt); break;
        }
        if (!r.shown) {
          // A refused section must leave its table node with no children, not partly filled.
          EXPECT_EQ(node->childCount(), 0u);
          ++refused;
          continue;
        }
        const Built built = BuildBytes(*node);
        if (!built.result.ok()) {
          ++refused;
          continue;
        }
        ++rebuilt;
        // The built section may end before the damaged buffer does, so only its own length minus
        // the CRC is compared. Running CRC-32/MPEG-2 over a section that includes its correct CRC
        // gives 0.
        ASSERT_GE(built.bytes.size(), 4u);
        ASSERT_LE(built.bytes.size(), damaged.size());
        EXPECT_TRUE(std::equal(built.bytes.begin(), built.bytes.end() - 4, damaged.begin()));
        EXPECT_EQ(Crc32Mpeg2(built.bytes.data(), built.bytes.size()), 0u);
      }
    }
  }
  // Both outcomes occur, so neither branch is dead.
  EXPECT_GT(refused, 0);
  EXPECT_GT(rebuilt, 0);
}

// Seven hex digits fill the 28-bit rate from the top: bytes 03, 00, 00 and the high nibble 0 of
// data byte 10. FEC 5 takes that byte's low nibble, giving 0x05.
TEST(PsiBuild, SatelliteSymbolRateAndFecShareTheirByte) {
  Parsed p;
  Parse(p, MakeNit({}, {{0x10, SatelliteDelivery()}}));
  PsiItem* rate = FindItem(*p.node, "symbol_rate");
  PsiItem* fec = FindItem(*p.node, "FEC_inner");
  ASSERT_TRUE(ApplyFieldEdit(*rate, "0300000").applied());
  fec->setValue("5");  // not editable for the operator; set here to see both nibbles land
  const Built built = BuildBytes(*p.node);
  ASSERT_TRUE(built.result.ok()) << built.result.error;
  // Descriptor data starts 6 bytes after the stream header that follows the
  // 12 header bytes: symbol_rate is data bytes 7-10.
  const std::size_t data = 12 + 6 + 2;
  EXPECT_EQ(built.bytes[data + 7], 0x03);
  EXPECT_EQ(built.bytes[data + 8], 0x00);
  EXPECT_EQ(built.bytes[data + 9], 0x00);
  EXPECT_EQ(built.bytes[data + 10], 0x05);
  EXPECT_EQ(Crc32Mpeg2(built.bytes.data(), built.bytes.size()), 0u);
}

// A 13-bit PID must be typed as four hex digits, so "1ff" is refused. Three reserved ones plus 0
// 0001 1111 1111 give 1110 0001 1111 1111, which is 0xE1 0xFF at bytes 10-11, the first entry's
// PID after the 8 header bytes and the program number.
TEST(PsiBuild, PidOf01ffPacksAsE1FfAfterThreeReservedOnes) {
  Parsed p;
  Parse(p, MakePat({{1, 0x100}}));
  PsiItem* pid = FindItem(*p.node, "pid(13bits)");
  EXPECT_EQ(ApplyFieldEdit(*pid, "1ff").message, kValueLengthInvalid);
  ASSERT_TRUE(ApplyFieldEdit(*pid, "01ff").applied());
  const Built built = BuildBytes(*p.node);
  ASSERT_TRUE(built.result.ok());
  EXPECT_EQ(built.bytes[10], 0xE1);
  EXPECT_EQ(built.bytes[11], 0xFF);
}

// Bit packing of hand-made items (no CRC item, so nothing but the bytes is checked).
struct PackCase {
  // Each label is "name:value" with a hex value, and each tag is the width in bits ORed with any
  // FIELD_ flags.
  const char* what;
  std::vector<std::pair<std::string, FieldTag>> fields;
  Bytes expected;
};

// Worked examples: 111 followed by 13-bit 1abc gives 1111 1010 1011 1100, which is 0xFABC. 101010,
// 10011 and 10101 give 0xAA 0x75.
TEST(PsiBuild, FieldsPackAtTheirBitOffsets) {
  const std::vector<PackCase> cases = {
      {"3 + 13 bits", {{"r:7", 3}, {"pid:1abc", 13}}, {0xFA, 0xBC}},
      {"4 + 12 bits, three digits padded on the left", {{"r:f", 4}, {"len:012", 12}}, {0xF0, 0x12}},
      {"18 bits: two bytes and the top two bits of the third", {{"r:ffff02", 18}, {"v:3f", 6}}, {0xFF, 0xFF, 0xBF}},
      {"12 bits MSB aligned, then 4", {{"x:abc", 12 | FIELD_MSB_ALIGNED}, {"y:d", 4}}, {0xAB, 0xCD}},
      {"28 bits MSB aligned, then 4", {{"sr:0275000", 28 | FIELD_MSB_ALIGNED}, {"fec:3", 4}}, {0x02, 0x75, 0x00, 0x03}},
      {"small fields spilling over a byte", {{"a:2a", 6}, {"b:13", 5}, {"c:15", 5}}, {0xAA, 0x75}},
      {"text keeps its characters and a leading space", {{"n(3bytes): ab", 24 | FIELD_TEXT}}, {' ', 'a', 'b'}},
      {"hex data", {{"d(hex)(3bytes)0x:0a0b0c", 24 | FIELD_HEX_DATA}}, {0x0A, 0x0B, 0x0C}},
      {"0x prefix dropped", {{"v:0x12", 8}}, {0x12}},
  };
  // With no CRC item, the bytes are just the packed fields in order.
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    PsiItem node;
    for (const auto& [label, tag] : tc.fields) node.AddChild(label, tag);
    const Built built = BuildBytes(node);
    ASSERT_TRUE(built.result.ok()) << built.result.error;
    EXPECT_EQ(built.bytes, tc.expected);
  }
}

// The build must refuse and report length 0 while leaving the 0x5A fill of out untouched.
TEST(PsiBuild, RefusesWithoutTouchingTheOutput) {
  Parsed p;
  const Bytes section = MakePat({{1, 0x100}});
  Parse(p, section);
  struct Case {
    const char* what;
    std::size_t capacity;
    std::function<void(PsiItem&)> spoil;
  };
  // Capacities of size - 1 and size - 4 test room for the whole section and for its trailing CRC.
  // The other three cases spoil the tree and leave ample room.
  const std::vector<Case> cases = {
      {"one byte short of the section", section.size() - 1, [](PsiItem&) {}},
      {"no room for the CRC", section.size() - 4, [](PsiItem&) {}},
      {"a value that is not hexadecimal", 2048, [](PsiItem& n) { FindItem(n, "pid(")->setValue("01zz"); }},
      {"more digits than the field", 2048, [](PsiItem& n) { FindItem(n, "pid(")->setValue("001ff"); }},
      {"section_length that disagrees", 2048,
       [](PsiItem& n) { FindItem(n, "section_length")->setValue("0ff"); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A fresh parse per case keeps one spoiled value from reaching the next case.
    Parsed fresh;
    Parse(fresh, section);
    tc.spoil(*fresh.node);
    Bytes out(2048, 0x5A);
    const auto result = BuildSectionFromTree(*fresh.node, out.data(), tc.capacity);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.length, 0u);
    EXPECT_EQ(out, Bytes(2048, 0x5A));
  }
  // The exact size is enough.
  Bytes out(section.size());
  EXPECT_TRUE(BuildSectionFromTree(*p.node, out.data(), out.size()).ok());
  EXPECT_EQ(out, section);
}

// Eight streams, each with a 130-byte descriptor, take the PMT over kPsiDeviceSectionLimit. The
// larger kPsiSectionBufferSize builds the same tree to the original bytes, so only the limit
// causes the refusal.
TEST(PsiBuild, DeviceLimitOf1024BytesIsKept) {
  std::vector<PmtStream> streams;
  for (int i = 0; i < 8; ++i) streams.push_back({0x06, std::uint16_t(0x100 + i), Descriptor(0x80, Bytes(130, 0x11))});
  const Bytes pmt = MakePmt(1, 0x100, {}, streams);
  ASSERT_GT(pmt.size(), kPsiDeviceSectionLimit);
  Parsed p;
  Parse(p, pmt);
  const Built limited = BuildBytes(*p.node, kPsiDeviceSectionLimit);
  EXPECT_FALSE(limited.result.ok());
  EXPECT_NE(limited.result.error.find("1024-byte"), std::string::npos) << limited.result.error;
  EXPECT_EQ(BuildBytes(*p.node, kPsiSectionBufferSize).bytes, pmt);
}

// The 200-program PAT's tree is expected to disagree with its section_length, so the build must
// refuse and name that field rather than emit the section.
TEST(PsiBuild, PatCutAt128EntriesIsNotRebuiltIntoACorruptSection) {
  Parsed p;
  Parse(p, PatOfPrograms(200));
  const Built built = BuildBytes(*p.node);
  EXPECT_FALSE(built.result.ok());
  EXPECT_NE(built.result.error.find("section_length"), std::string::npos) << built.result.error;
}

// A CA descriptor too short for its CA fields, then a fifth descriptor: every
// descriptor is shown and the section rebuilds byte for byte. It once read
// the short descriptor's fields from the next one and dropped the fifth, the
// two errors cancelling in the length check, and a different section was built.
TEST(PsiBuild, CatWithAShortCaDescriptorRebuildsByteForByte) {
  // The first descriptor has only two data bytes and the last has none, between three full CA
  // descriptors.
  const Bytes section = MakeCat(Concat({Descriptor(0x09, {0xAA, 0xBB}), CaDescriptor(0x0100, 0x20),
                                        CaDescriptor(0x0200, 0x21), CaDescriptor(0x0300, 0x22), Descriptor(0x09, {})}));
  Parsed p;
  Parse(p, section);
  const PsiItem* descriptors = FindItem(*p.node, "descriptors");
  ASSERT_EQ(descriptors->childCount(), 5u);
  const PsiItem& shortOne = descriptors->child(0);
  // The short descriptor is shown with its two data bytes as raw hex, and only the three full
  // descriptors reach caSystems.
  ASSERT_EQ(shortOne.childCount(), 2u);
  EXPECT_EQ(shortOne.child(1).label(), "descriptor_data(hex)(2bytes)0x:aabb");
  EXPECT_EQ(p.summary.caSystems.size(), 3u);
  const Built built = BuildBytes(*p.node);
  ASSERT_TRUE(built.result.ok()) << built.result.error;
  EXPECT_EQ(built.bytes, section);
}

// Trees whose length fields disagree with their fields while section_length
// still adds up: the built bytes would read back as another tree, so the
// build is refused.
TEST(PsiBuild, TreeThatWouldReadBackDifferentlyIsRefused) {
  // Each case overwrites the nth item with that label. Values are hex, so "10" is 16. For example,
  // the first CA descriptor holds 4 CA bytes plus 6 more, length 10, and 16 would take in the 6
  // bytes of the second descriptor.
  struct Case {
    const char* what;
    Bytes section;
    const char* item;
    std::size_t nth;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"CAT descriptor swallowing the next one",
       MakeCat(Concat({CaDescriptor(0x0100, 0x20, Bytes(6, 0x11)), CaDescriptor(0x0200, 0x21)})), "descriptor_length",
       0, "10"},
      {"CAT descriptor shorter than its fields", MakeCat(Concat({CaDescriptor(0x0100, 0x20), CaDescriptor(0x0200, 0x21)})),
       "descriptor_length", 0, "02"},
      {"PMT es_info_length", MakePmt(1, 0x100, {}, {{0x02, 0x101, Descriptor(0x52, {1})}, {0x03, 0x102, {}}}),
       "es_info_length", 0, "002"},
      {"SDT service_name_length", MakeSdt({{1, ServiceDescriptor("P", "Name")}, {2, {}}}), "service_name_length", 0,
       "02"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    Parsed p;
    Parse(p, tc.section);
    PsiItem* item = FindItem(*p.node, tc.item, tc.nth);
    ASSERT_NE(item, nullptr);
    item->setValue(tc.value);  // not the operator's edit: a tree made inconsistent on purpose
    const Built built = BuildBytes(*p.node);
    EXPECT_FALSE(built.result.ok());
    EXPECT_NE(built.result.error.find("read back"), std::string::npos) << built.result.error;
    // As in the other refusals, nothing is reported as built.
    EXPECT_EQ(built.result.length, 0u);
  }
}

// The operator's own edits read back as the same tree: a descriptor added in
// the generic form that the CAT shows with its CA fields, upper-case digits,
// a value typed with "0x".
TEST(PsiBuild, EditedTreesStillBuild) {
  Parsed p;
  Parse(p, MakeCat(CaDescriptor(0x0100, 0x20)));
  // The generic descriptor's data 0B00E123FF must come back as a CA descriptor: system 0x0B00, PID
  // 0x0123 with the three reserved bits of E1 dropped, and one more byte 0xFF.
  ASSERT_TRUE(InsertDescriptor(*FindItem(*p.node, "descriptors"), 0x09, "0B00E123FF").applied());
  ASSERT_TRUE(ApplyFieldEdit(*FindItem(*p.node, "ca_system_id"), "ABCD").applied());
  ASSERT_TRUE(ApplyFieldEdit(*FindItem(*p.node, "version_number"), "0x1f").applied());
  const Built built = BuildBytes(*p.node);
  ASSERT_TRUE(built.result.ok()) << built.result.error;
  Bytes expected = MakeCat(Concat({CaDescriptor(0xABCD, 0x20), CaDescriptor(0x0B00, 0x0123, {0xFF})}));
  expected[5] = 0xFF;  // version 0x1f, current
  // The CRC is recomputed after byte 5 is patched, so the expected section carries a valid one.
  AppendCrc32(expected.data(), expected.size() - 4);
  EXPECT_EQ(built.bytes, expected);
}

}  // namespace
