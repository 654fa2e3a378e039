#include <gtest/gtest.h>

#include "link/Crc32Mpeg2.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiLengthPlan.h"
#include "psi/PsiSectionParsers.h"
#include "psi/PsiStructuralEdits.h"
#include "PsiSectionFixtures.h"
#include "PsiTreeHelpers.h"

namespace {

// Returns -1 when no item carries the prefix, so a missing field makes the comparison fail instead
// of dereferencing null.
std::int64_t LengthOf(const PsiItem& under, std::string_view prefix, std::size_t nth = 0) {
  const PsiItem* item = FindItem(under, prefix, nth);
  return item ? LengthFieldValue(item) : -1;
}

// A rebuilt section must carry a valid CRC and parse again.
void ExpectSoundSection(const Built& built, std::size_t expectedLength) {
  // ASSERT returns from this helper on a failed build, before bytes[1] and bytes[2] are read from
  // a possibly empty buffer.
  ASSERT_TRUE(built.result.ok()) << built.result.error;
  EXPECT_EQ(built.bytes.size(), expectedLength);
  // CRC-32/MPEG-2 over a whole section, its own trailing CRC included, leaves a zero remainder
  // only when that CRC matches the bytes before it.
  EXPECT_EQ(Crc32Mpeg2(built.bytes.data(), built.bytes.size()), 0u);
  // section_length is the low 4 bits of byte 1 and all of byte 2, and counts the bytes after the
  // 3-byte header. For example, 0xB0 0x11 gives 0x011 = 17, and 17 + 3 = 20 bytes in all.
  EXPECT_EQ((std::size_t(built.bytes[1] & 0x0F) << 8 | built.bytes[2]) + 3, built.bytes.size());
}

// Two services, of which service 1 has a 9-byte name. The PAT with two programs is parsed first,
// because the SDT parse shows only as many services as the summary has PAT programs.
struct SdtTree {
  PsiFieldTree tree;
  ProgramSummary summary;
  // This default member initializer runs before the constructor body, so the section exists when
  // the body parses it.
  Bytes section = MakeSdt({{1, ServiceDescriptor("Provider", "Channel 9")}, {2, ServiceDescriptor("P", "Two")}});
  SdtTree() {
    const Bytes pat = PatOfPrograms(2);
    ParsePatToTree(tree, summary, pat.data(), pat.size());
    ParseSdtToTree(tree, summary, section.data(), section.size());
  }
  PsiItem& sdt() { return tree.table(PsiTable::kSdt); }
};

// "Channel 9" becomes "Chan5", 9 bytes down to 5, so descriptor_length, descriptors_loop_length
// and section_length must each drop by 4. The name label keeps its "(9bytes)" text while width()
// reports 5 × 8 = 40 bits.
TEST(PsiFieldEdit, ShorterServiceNameLowersEveryEnclosingLength) {
  SdtTree t;
  PsiItem* name = FindItem(t.sdt(), "service_name(");
  ASSERT_EQ(name->label(), "service_name(9bytes):Channel 9");
  const auto descriptorLength = LengthOf(t.sdt(), "descriptor_length");
  const auto loopLength = LengthOf(t.sdt(), "descriptors_loop_length");
  const auto sectionLength = LengthOf(t.sdt(), "section_length");
  ASSERT_TRUE(ApplyFieldEdit(*name, "Chan5").applied());
  EXPECT_EQ(name->label(), "service_name(9bytes):Chan5");
  EXPECT_EQ(name->width(), 40u);
  EXPECT_EQ(FindItem(t.sdt(), "service_name_length")->label(), "service_name_length(8bits)0x:05");
  EXPECT_EQ(LengthOf(t.sdt(), "descriptor_length"), descriptorLength - 4);
  EXPECT_EQ(LengthOf(t.sdt(), "descriptors_loop_length"), loopLength - 4);
  EXPECT_EQ(LengthOf(t.sdt(), "section_length"), sectionLength - 4);
  // The second service's lengths are not touched.
  EXPECT_EQ(LengthOf(t.sdt(), "descriptors_loop_length", 1), 2 + 1 + 1 + 1 + 1 + 3);
  const Built built = BuildBytes(t.sdt());
  ExpectSoundSection(built, t.section.size() - 4);
  // A copy of the summary still holds the two PAT programs, so the reparsed SDT has programs whose
  // serviceName it can fill.
  ProgramSummary summary = t.summary;
  PsiFieldTree again;
  ASSERT_TRUE(ParseSdtToTree(again, summary, built.bytes.data(), built.bytes.size()).shown);
  EXPECT_EQ(summary.programs[0].serviceName, "Chan5");
}

// One row of the fixed-width edit table. A row that is not applied must produce a message starting
// with message and leave the label unchanged.
struct FixedCase {
  const char* field;  // label prefix
  const char* typed;
  bool applied;
  const char* message;  // start of the refusal message
};

// A 13-bit pid takes exactly ceil(13/4) = 4 hex digits, and leading spaces and a 0x prefix are
// accepted. Both 3 and 5 digits are refused, and 0x2000 is past the 13-bit maximum 0x1fff. A 5-bit
// version_number takes 2 digits up to 0x1f, and a 16-bit transport_stream_id takes 4 digits.
TEST(PsiFieldEdit, FixedWidthValuesMustHaveTheirDigitsAndFit) {
  const std::vector<FixedCase> cases = {
      {"pid(13bits)", "01ff", true, ""},
      {"pid(13bits)", "  01ff", true, ""},
      {"pid(13bits)", "0x1fff", true, ""},
      {"pid(13bits)", "1ff", false, "The value's length is invalid!"},
      {"pid(13bits)", "001ff", false, "The value's length is invalid!"},
      {"pid(13bits)", "2000", false, "The value is too large: pid(13bits)0x holds 0 to 1fff!"},
      {"pid(13bits)", "01fg", false, "The value should be 0-9,a-f or A-F!"},
      {"version_number(5bits)", "1f", true, ""},
      {"version_number(5bits)", "20", false, "The value is too large"},
      {"transport_stream_id(16bits)", "ffff", true, ""},
      {"transport_stream_id(16bits)", "fff", false, "The value's length is invalid!"},
  };
  // Each case parses a fresh tree, so an edit applied by one row cannot change what the next row
  // finds.
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.field) + " <- '" + tc.typed + "'");
    PsiFieldTree tree;
    ProgramSummary summary;
    const Bytes pat = MakePat({{1, 0x100}});
    ParsePatToTree(tree, summary, pat.data(), pat.size());
    // FindItem returns the first match: the header fields, or the pid of the single PAT entry.
    PsiItem* item = FindItem(tree.table(PsiTable::kPat), tc.field);
    ASSERT_NE(item, nullptr);
    const std::string before = item->label();
    const auto result = ApplyFieldEdit(*item, tc.typed);
    EXPECT_EQ(result.applied(), tc.applied);
    if (tc.applied) {
      // An accepted value must still rebuild into a section without error.
      EXPECT_TRUE(BuildBytes(tree.table(PsiTable::kPat)).result.ok());
    } else {
      EXPECT_TRUE(result.message.starts_with(tc.message)) << result.message;
      EXPECT_EQ(item->label(), before);
    }
  }
}

TEST(PsiFieldEdit, NotEditableItemsAreLeftAlone) {
  SdtTree t;
  // "services " with its trailing space matches the list heading, not the service_id items.
  // Header, length, list and CRC items all report kNotEditable and keep their labels.
  for (const char* prefix : {"table_id", "section_length", "services ", "crc_32"}) {
    PsiItem* item = FindItem(t.sdt(), prefix);
    const std::string before = item->label();
    EXPECT_EQ(ApplyFieldEdit(*item, "00").status, PsiEditStatus::kNotEditable) << prefix;
    EXPECT_EQ(item->label(), before);
  }
}

// The PMT has one stream carrying descriptor 0x52 with 1 data byte, so es_info_length starts at 2
// + 1 = 3.
TEST(PsiFieldEdit, HexDataResizesItsDescriptorAndRefusesBadDigits) {
  PsiFieldTree tree;
  ProgramSummary summary;
  const Bytes pmt = MakePmt(1, 0x100, {}, {{0x02, 0x101, Descriptor(0x52, {0x01})}});
  ParsePmtToTree(tree, summary, pmt.data(), pmt.size(), 1, 1);
  PsiItem& node = *tree.FindProgramNode(257);
  PsiItem* data = FindItem(node, "descriptor_data");
  // A non-hex digit is refused before anything is resized.
  EXPECT_EQ(ApplyFieldEdit(*data, "01zz").message, kValueNotHex);
  // An odd last digit is dropped: three bytes.
  ASSERT_TRUE(ApplyFieldEdit(*data, "0102034").applied());
  // Seven digits give three whole bytes. descriptor_length becomes 3 and es_info_length becomes 2
  // + 3 = 5, so the section grows by 3 − 1 = 2 bytes.
  EXPECT_EQ(data->value(), "010203");
  EXPECT_EQ(data->width(), 24u);
  EXPECT_EQ(LengthOf(node, "descriptor_length"), 3);
  EXPECT_EQ(LengthOf(node, "es_info_length"), 5);
  ExpectSoundSection(BuildBytes(node), pmt.size() + 2);
  // 256 bytes cannot be described by descriptor_length: refused, nothing changes.
  const auto tooLong = ApplyFieldEdit(*data, std::string(512, 'a'));
  EXPECT_EQ(tooLong.status, PsiEditStatus::kRefused);
  EXPECT_NE(tooLong.message.find("descriptor_length"), std::string::npos) << tooLong.message;
  EXPECT_EQ(data->value(), "010203");
  EXPECT_EQ(LengthOf(node, "es_info_length"), 5);
}

// Parses the given PMT into the program node that tests reach as 257. The section bytes are kept
// so tests can compare sizes and bytes against them.
struct PmtTree {
  PsiFieldTree tree;
  ProgramSummary summary;
  Bytes section;
  explicit PmtTree(Bytes s) : section(std::move(s)) {
    ParsePmtToTree(tree, summary, section.data(), section.size(), 1, 1);
  }
  PsiItem& node() { return *tree.FindProgramNode(257); }
};

// The program info loop starts empty. Tag 0x0E with 3 data bytes adds 2 + 3 = 5 bytes, so
// program_info_length goes from 0 to 5 and section_length grows by 5.
TEST(PsiStructuralEdit, InsertingAThreeByteDescriptorAddsFive) {
  PmtTree t(MakePmt(1, 0x100, {}, {{0x02, 0x101, {}}}));
  PsiItem* info = FindItem(t.node(), "program_info_descriptors");
  ASSERT_TRUE(InsertDescriptor(*info, 0x0E, "c0ffee").applied());
  EXPECT_EQ(LengthOf(t.node(), "program_info_length"), 5);
  EXPECT_EQ(LengthOf(t.node(), "section_length"), std::int64_t(t.section.size()) - 3 + 5);
  EXPECT_EQ(info->child(0).label(), "descriptor_tag(8bits)0x:0e");
  const Built built = BuildBytes(t.node());
  ExpectSoundSection(built, t.section.size() + 5);
  // The program descriptors start at offset 12: 8 header bytes, 2 for the PCR PID and 2 for
  // program_info_length.
  EXPECT_EQ(Bytes(built.bytes.begin() + 12, built.bytes.begin() + 17), (Bytes{0x0E, 0x03, 0xC0, 0xFF, 0xEE}));
}

TEST(PsiStructuralEdit, DescriptorInsertRefusals) {
  struct Case {
    const char* what;
    const char* target;
    std::string data;
    const char* message;
  };
  // Odd digit counts, non-hex digits and data over 255 bytes are refused. So is a target that is a
  // stream list rather than a descriptor list.
  const std::vector<Case> cases = {
      {"odd number of digits", "program_info_descriptors", "abc", "Data lenght error:3"},
      {"not hexadecimal", "program_info_descriptors", "zz", "The value should be 0-9,a-f or A-F!"},
      {"more than 255 bytes", "program_info_descriptors", std::string(512, '0'), "Descriptor data of 256 bytes"},
      {"not a descriptor list", "components", "00", "Not a descriptor list!"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    PmtTree t(MakePmt(1, 0x100, {}, {{0x02, 0x101, {}}}));
    const auto result = InsertDescriptor(*FindItem(t.node(), tc.target), 0x0E, tc.data);
    EXPECT_EQ(result.status, PsiEditStatus::kRefused);
    EXPECT_TRUE(result.message.starts_with(tc.message)) << result.message;
    const Built built = BuildBytes(t.node());
    ASSERT_TRUE(built.result.ok());
    // After each refusal the rebuilt bytes must equal the original section exactly.
    EXPECT_EQ(built.bytes, t.section);
  }
}

// A stream entry has 5 fixed bytes (stream_type, pid, es_info_length) plus its descriptor of 2 + 4
// = 6 bytes, so removing it takes 11 off section_length.
TEST(PsiStructuralEdit, DeletingTheOnlyStreamLowersSectionLengthByEleven) {
  PmtTree t(MakePmt(1, 0x100, {}, {{0x1B, 0x101, Descriptor(0x52, {1, 2, 3, 4})}}));
  ASSERT_EQ(LengthOf(t.node(), "es_info_length"), 6);
  const auto sectionLength = LengthOf(t.node(), "section_length");
  ASSERT_TRUE(DeleteStream(*FindItem(t.node(), "stream_type")).applied());
  EXPECT_EQ(LengthOf(t.node(), "section_length"), sectionLength - 11);
  EXPECT_EQ(FindItem(t.node(), "components")->childCount(), 0u);
  ExpectSoundSection(BuildBytes(t.node()), t.section.size() - 11);
}

TEST(PsiStructuralEdit, InsertedStreamRebuildsAsTheSameSectionWouldParse) {
  PmtTree t(MakePmt(1, 0x100, {}, {{0x02, 0x101, {}}}));
  const Bytes descriptors = Concat({Descriptor(0x0A, {'e', 'n', 'g', 0}), Descriptor(0x52, {7})});
  // Inserts stream type 0x04 on pid 0x1FF with two descriptors after the existing stream.
  ASSERT_TRUE(InsertStream(*FindItem(t.node(), "components"), 0x04, 0x1FF, descriptors).applied());
  // Pid 0x2000 needs 14 bits. The refusal must add nothing, so the rebuild below equals a fixture
  // made with the two streams only.
  EXPECT_EQ(InsertStream(*FindItem(t.node(), "components"), 0x04, 0x2000, {}).status, PsiEditStatus::kRefused);
  const Built built = BuildBytes(t.node());
  EXPECT_EQ(built.bytes, MakePmt(1, 0x100, {}, {{0x02, 0x101, {}}, {0x04, 0x1FF, descriptors}}));
}

TEST(PsiStructuralEdit, DeletingServicesDescriptorsAndPatEntriesKeepsTheSectionSound) {
  {
    SdtTree t;
    // nth = 1 picks the second service's service_id, so only service 1 should remain.
    ASSERT_TRUE(DeleteService(*FindItem(t.sdt(), "service_id", 1)).applied());
    EXPECT_EQ(BuildBytes(t.sdt()).bytes, MakeSdt({{1, ServiceDescriptor("Provider", "Channel 9")}}));
  }
  {
    SdtTree t;
    // The first descriptor_tag is service 1's service descriptor, which leaves service 1 with an
    // empty loop.
    ASSERT_TRUE(DeleteDescriptor(*FindItem(t.sdt(), "descriptor_tag")).applied());
    EXPECT_EQ(BuildBytes(t.sdt()).bytes, MakeSdt({{1, {}}, {2, ServiceDescriptor("P", "Two")}}));
  }
  {
    PsiFieldTree tree;
    ProgramSummary summary;
    const Bytes pat = MakePat({{0, 0x10}, {1, 0x100}, {2, 0x200}});
    ParsePatToTree(tree, summary, pat.data(), pat.size());
    // The program-0 entry is labelled network_number, and DeletePatEntry refuses it.
    EXPECT_EQ(DeletePatEntry(*FindItem(tree.table(PsiTable::kPat), "network_number")).status,
              PsiEditStatus::kRefused);
    // Since the network entry carries another label, the first program_number is program 1's.
    ASSERT_TRUE(DeletePatEntry(*FindItem(tree.table(PsiTable::kPat), "program_number", 0)).applied());
    EXPECT_EQ(BuildBytes(tree.table(PsiTable::kPat)).bytes, MakePat({{0, 0x10}, {2, 0x200}}));
  }
}

TEST(PsiStructuralEdit, DescriptorAddedToANitTransportStream) {
  PsiFieldTree tree;
  ProgramSummary summary;
  const Bytes nit = MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, SatelliteDelivery()}});
  ParseNitToTree(tree, summary, nit.data(), nit.size());
  PsiItem& node = tree.table(PsiTable::kNit);
  // Adding to transport stream 0x10 appends the new descriptor after its satellite delivery
  // descriptor. The transport and loop lengths grow with it.
  ASSERT_TRUE(InsertDescriptor(*FindItem(node, "transport_stream_id"), 0x41, "000101").applied());
  EXPECT_EQ(BuildBytes(node).bytes,
            MakeNit(Descriptor(0x40, TextBytes("Net")),
                    {{0x10, Concat({SatelliteDelivery(), Descriptor(0x41, {0x00, 0x01, 0x01})})}}));
  // The network name grows by two characters.
  ASSERT_TRUE(ApplyFieldEdit(*FindItem(node, "description name"), "Net 2").applied());
  EXPECT_EQ(BuildBytes(node).bytes,
            MakeNit(Descriptor(0x40, TextBytes("Net 2")),
                    {{0x10, Concat({SatelliteDelivery(), Descriptor(0x41, {0x00, 0x01, 0x01})})}}));
}

TEST(PsiStructuralEdit, LengthsThatWouldLeaveTheirFieldAreRefused) {
  PmtTree t(MakePmt(1, 0x100, {}, {{0x02, 0x101, {}}}));
  // setValue writes section_length directly, because ApplyFieldEdit reports it as not editable.
  // Adding 5 bytes to 0xffe would give 0x1003, past the 12-bit maximum 0xfff.
  FindItem(t.node(), "section_length")->setValue("ffe");
  const auto result = InsertDescriptor(*FindItem(t.node(), "program_info_descriptors"), 0x0E, "c0ffee");
  EXPECT_EQ(result.status, PsiEditStatus::kRefused);
  EXPECT_NE(result.message.find("section_length"), std::string::npos) << result.message;
  // The refused insert leaves the descriptor list empty and its length at 0.
  EXPECT_EQ(FindItem(t.node(), "program_info_descriptors")->childCount(), 0u);
  EXPECT_EQ(LengthOf(t.node(), "program_info_length"), 0);
}

}  // namespace

// Descriptors go only to a NIT's transport streams, and only PAT entries and
// program nodes are deleted as programs: the same labels elsewhere (the PAT's
// and SDT's transport_stream_id, a PMT's own program_number) are refused and
// their tables stay as they were.
TEST(PsiStructuralEdit, LookAlikeItemsOutsideTheirTablesAreRefused) {
  PsiFieldTree tree;
  ProgramSummary summary;
  const Bytes pat = PatOfPrograms(2);
  ParsePatToTree(tree, summary, pat.data(), pat.size());
  const Bytes sdt = MakeSdt({{1, ServiceDescriptor("P", "One")}});
  ParseSdtToTree(tree, summary, sdt.data(), sdt.size());
  const Bytes pmt = MakePmt(1, 0x101, {}, {{0x02, 0x101, {}}});
  ParsePmtToTree(tree, summary, pmt.data(), pmt.size(), 1, 1);

  EXPECT_EQ(InsertDescriptor(*FindItem(tree.table(PsiTable::kPat), "transport_stream_id"), 0x41, "00").status,
            PsiEditStatus::kRefused);
  EXPECT_EQ(InsertDescriptor(*FindItem(tree.table(PsiTable::kSdt), "transport_stream_id"), 0x41, "00").status,
            PsiEditStatus::kRefused);
  // The program node is looked up by the same tag pair that ParsePmtToTree was given.
  PsiItem* node = tree.FindProgramNode(PsiFieldTree::ProgramNodeTag(1, 1));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(DeletePatEntry(*FindItem(*node, "program_number")).status, PsiEditStatus::kRefused);
  // The refused edits leave the PAT, SDT and PMT rebuilding to their original bytes.
  EXPECT_EQ(BuildBytes(tree.table(PsiTable::kPat)).bytes, pat);
  EXPECT_EQ(BuildBytes(tree.table(PsiTable::kSdt)).bytes, sdt);
  EXPECT_EQ(BuildBytes(*node).bytes, pmt);

  // The program node itself, once labelled by its program_number, goes.
  node->setLabel("program_number(16bits)0x:0001");
  EXPECT_TRUE(DeletePatEntry(*node).applied());
  EXPECT_EQ(tree.table(PsiTable::kPmts).childCount(), 0u);
}
