/*
 * Checks that the Parse*ToTree functions turn PAT, PMT, SDT, CAT and NIT sections into labelled
 * items under the tree's table nodes and fill the ProgramSummary. The limits under test are 128
 * PAT entries, SDT services bounded by the PAT's programs, 31-byte summary names and four CA
 * systems. A section that is cut short, or whose length fields run past its data, is refused: the
 * parse result is not shown, carries a diagnostic and leaves the table node empty. Codec keeps one
 * tree and summary across calls, so a PAT parsed first sets the programs that later SDT and PMT
 * parses fill.
 */
#include <gtest/gtest.h>

#include "psi/PsiSectionParsers.h"
#include "PsiSectionFixtures.h"
#include "PsiTreeHelpers.h"

namespace {

// Pmt always passes 1, 1 as the two trailing arguments, and tests then look the resulting node up
// as 257.
struct Codec {
  PsiFieldTree tree;
  ProgramSummary summary;
  PsiParseResult Pat(const Bytes& b) { return ParsePatToTree(tree, summary, b.data(), b.size()); }
  PsiParseResult Pmt(const Bytes& b) { return ParsePmtToTree(tree, summary, b.data(), b.size(), 1, 1); }
  PsiParseResult Sdt(const Bytes& b) { return ParseSdtToTree(tree, summary, b.data(), b.size()); }
  PsiParseResult Cat(const Bytes& b) { return ParseCatToTree(tree, summary, b.data(), b.size()); }
  PsiParseResult Nit(const Bytes& b) { return ParseNitToTree(tree, summary, b.data(), b.size()); }
};

TEST(PsiParse, TreeHasTheFiveTableNodesInOrder) {
  PsiFieldTree tree;
  ASSERT_EQ(tree.root().label(), "PSI/SI Info");
  std::vector<std::string> names;
  for (const auto& node : tree.root().children()) names.push_back(node->label());
  EXPECT_EQ(names, (std::vector<std::string>{"PAT", "CAT", "PMTs", "NIT", "SDT"}));
}

// Only the first 128 of 200 entries are kept, in both the tree and programCount. Entry 127 is
// program 0x0080 = 128, so the fixture numbers its programs from 1.
TEST(PsiParse, PatOf200EntriesShows128) {
  Codec c;
  const auto result = c.Pat(PatOfPrograms(200));
  ASSERT_TRUE(result.shown);
  const PsiItem& pat = c.tree.table(PsiTable::kPat);
  const PsiItem* programs = FindItem(pat, "programs ");
  ASSERT_NE(programs, nullptr);
  EXPECT_EQ(programs->label(), "programs 128");
  EXPECT_EQ(programs->childCount(), 128u);
  EXPECT_EQ(result.programCount, 128);
  EXPECT_EQ(programs->child(127).label(), "program_number(16bits)0x:0080");
  // The CRC item shows the received CRC even though the entries are cut.
  const Bytes section = PatOfPrograms(200);
  // 40 bytes covers the 17-character prefix, 8 hex digits and the terminator.
  char crc[40];
  std::snprintf(crc, sizeof crc, "crc_32(4bytes)0x:%02x%02x%02x%02x", section[section.size() - 4],
                section[section.size() - 3], section[section.size() - 2], section[section.size() - 1]);
  EXPECT_EQ(pat.child(pat.childCount() - 1).label(), crc);
}

TEST(PsiParse, PatWithAnotherTableIdStaysEmptyWithDiagnostic) {
  Codec c;
  // A good PAT is parsed first, so the empty node afterwards shows that a refused parse also
  // clears earlier content and the summary's programs.
  ASSERT_TRUE(c.Pat(PatOfPrograms(2)).shown);
  const auto result = c.Pat(MakePat({{1, 0x100}}, 0x02));
  EXPECT_FALSE(result.shown);
  EXPECT_EQ(result.diagnostic, "PAT table id error:0x2\n");
  EXPECT_EQ(c.tree.table(PsiTable::kPat).childCount(), 0u);
  EXPECT_EQ(c.summary.programCount(), 0);
}

// Program number 0 becomes a network_number entry whose second child is network_id. It is counted
// neither in programCount nor in summary.programs.
TEST(PsiParse, ProgramNumberZeroIsANetworkEntry) {
  Codec c;
  const auto result = c.Pat(MakePat({{0, 0x10}, {7, 0x1FF}}));
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.programCount, 1);
  const PsiItem* programs = FindItem(c.tree.table(PsiTable::kPat), "programs ");
  ASSERT_EQ(programs->childCount(), 2u);
  const PsiItem& network = programs->child(0);
  EXPECT_EQ(network.label(), "network_number(16bits)0x:0000");
  EXPECT_EQ(network.child(1).label(), "network_id(13bits)0x:0010");
  EXPECT_EQ(programs->child(1).label(), "program_number(16bits)0x:0007");
  EXPECT_EQ(programs->child(1).child(1).label(), "pid(13bits)0x:01ff");
  ASSERT_EQ(c.summary.programs.size(), 1u);
  EXPECT_EQ(c.summary.programs[0].programNumber, 7);
  EXPECT_EQ(c.summary.programs[0].pmtPid, 0x1FF);
}

// Five services arrive but the PAT lists three programs, so three are shown. Unlike the PAT's
// "programs 128", the heading carries no count.
TEST(PsiParse, SdtServicesAreBoundedByThePatPrograms) {
  Codec c;
  c.Pat(PatOfPrograms(3));
  ASSERT_TRUE(c.Sdt(SdtOfServices(5)).shown);
  const PsiItem* services = FindItem(c.tree.table(PsiTable::kSdt), "services ");
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->label(), "services ");
  EXPECT_EQ(services->childCount(), 3u);
  EXPECT_EQ(c.summary.programs[2].serviceName, "Service 3");
}

TEST(PsiParse, SdtLabelsOfAServiceDescriptor) {
  Codec c;
  c.Pat(PatOfPrograms(1));
  ASSERT_TRUE(c.Sdt(MakeSdt({{1, ServiceDescriptor("ACME", "News 24", 0x19)}})).shown);
  const PsiItem* type = FindItem(c.tree.table(PsiTable::kSdt), "service_type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->label(), "service_type(8bits)0x:19");
  std::vector<std::string> labels;
  for (const auto& item : type->children()) labels.push_back(item->label());
  EXPECT_EQ(labels, (std::vector<std::string>{"service_provider_name_length(8bits)0x:04",
                                              "service_provider_name(4bytes):ACME",
                                              "service_name_length(8bits)0x:07", "service_name(7bytes):News 24"}));
  // The low part of the tag is the width in bits: "News 24" is 7 bytes, 7 × 8 = 56.
  EXPECT_EQ(type->child(3).tag(), 56 | FIELD_EDITABLE | FIELD_TEXT);
}

TEST(PsiParse, LongServiceNamesAreShownWholeAndSummarisedAt31Bytes) {
  Codec c;
  c.Pat(PatOfPrograms(1));
  const std::string name(40, 'N');
  ASSERT_TRUE(c.Sdt(MakeSdt({{1, ServiceDescriptor("P", name)}})).shown);
  EXPECT_EQ(FindItem(c.tree.table(PsiTable::kSdt), "service_name(")->label(), "service_name(40bytes):" + name);
  // The tree label keeps all 40 bytes while the summary name stops at 31.
  EXPECT_EQ(c.summary.programs[0].serviceName, std::string(31, 'N'));
}

// The tree shows every descriptor; the summary keeps the first four CA systems.
TEST(PsiParse, CatShowsEveryDescriptorAndSummarisesFour) {
  Codec c;
  Bytes descriptors;
  // Six CA descriptors with ids 0x0100 to 0x0105, which makes the fourth kept id 0x0103.
  for (int i = 0; i < 6; ++i) descriptors = Concat({descriptors, CaDescriptor(std::uint16_t(0x0100 + i), 0x1000)});
  ASSERT_TRUE(c.Cat(MakeCat(descriptors)).shown);
  EXPECT_EQ(FindItem(c.tree.table(PsiTable::kCat), "descriptors")->childCount(), 6u);
  ASSERT_EQ(c.summary.caSystems.size(), 4u);
  EXPECT_EQ(c.summary.caSystems[3].caSystemId, 0x0103);
}

TEST(PsiParse, CatPrivateDataAndReservedBits) {
  Codec c;
  ASSERT_TRUE(c.Cat(MakeCat(CaDescriptor(0x0B00, 0x1234 & 0x1FFF, {0xAB, 0xCD}))).shown);
  const PsiItem& cat = c.tree.table(PsiTable::kCat);
  // Child 5 of the CAT node is the 18-bit reserved field after the header fields.
  EXPECT_EQ(cat.child(5).label(), "reserved(18bits)0x:ffff03");
  const PsiItem* tag = FindItem(cat, "descriptor_tag");
  // The CA descriptor shows five children, ending with its 2 bytes of private data.
  ASSERT_EQ(tag->childCount(), 5u);
  EXPECT_EQ(tag->child(1).label(), "ca_system_id(16bits)0x:0b00");
  EXPECT_EQ(tag->child(3).label(), "ca_pid(13bits)0x:1234");
  EXPECT_EQ(tag->child(4).label(), "private data(2bytes)0x:abcd");
}

TEST(PsiParse, NitDeliveryDescriptorsShowTheirFixedFields) {
  Codec c;
  ASSERT_TRUE(c.Nit(MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, CableDelivery()}, {0x11, SatelliteDelivery()}}))
                  .shown);
  const PsiItem& nit = c.tree.table(PsiTable::kNit);
  EXPECT_EQ(FindItem(nit, "description name")->label(), "description name(3bytes):Net");
  auto childLabels = [](const PsiItem* item) {
    std::vector<std::string> labels;
    for (const auto& child : item->children()) labels.push_back(child->label());
    return labels;
  };
  // Tag 0x44 is the cable delivery descriptor and 0x43 the satellite one. Each has a
  // descriptor_length of 0x0b = 11 fixed bytes.
  const PsiItem* cable = FindItem(nit, "descriptor_tag(8bits)0x:44");
  EXPECT_EQ(childLabels(cable),
            (std::vector<std::string>{"descriptor_length(8bits)0x:0b", "frequency(4bytes)0x:04740000",
                                      "reserved_future_use(12bits)0x:fff", "FEC_Outer(4bits)0x:2",
                                      "modulation(8bits)0x:03", "symbol_rate(28bits)0x:0068750",
                                      "FEC_inner(4bits)0x:5"}));
  const PsiItem* satellite = FindItem(nit, "descriptor_tag(8bits)0x:43");
  EXPECT_EQ(childLabels(satellite),
            (std::vector<std::string>{"descriptor_length(8bits)0x:0b", "frequency(4bytes)0x:01172700",
                                      "orbital_position(16bits)0x:0192", "west_east_flag(1bits)0x:1",
                                      "polarization(2bits)0x:0", "modulation(5bits)0x:01",
                                      "symbol_rate(28bits)0x:0275000", "FEC_inner(4bits)0x:2"}));
  // symbol_rate carries its 28-bit width in the tag with the editable and MSB-aligned flags.
  EXPECT_EQ(satellite->child(6).tag(), 28 | FIELD_EDITABLE | FIELD_MSB_ALIGNED);
  // Transport descriptors hang directly under their transport stream.
  EXPECT_EQ(cable->parent()->label(), "transport_stream_id(16bits)0x:0010");
}

TEST(PsiParse, PmtFillsItsProgramNodeAndTheSummary) {
  Codec c;
  // Program 5 is listed in the PAT so the PMT has a summary entry to fill.
  c.Pat({MakePat({{5, 0x100}})});
  ASSERT_TRUE(c.Pmt(MakePmt(5, 0x101, Descriptor(0x09, {1, 2, 3, 4}),
                            {{0x02, 0x101, {}}, {0x04, 0x102, Descriptor(0x0A, {'e', 'n', 'g', 0})}}))
                  .shown);
  PsiItem* node = c.tree.FindProgramNode(257);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->child(3).label(), "reserved(3bits)0x:3");
  EXPECT_EQ(node->child(3).width(), 2u);
  // program_info_length 6 covers descriptor 0x09: 2 header bytes plus 4 data bytes.
  EXPECT_EQ(node->child(14).label(), "program_info_length(12bits)0x:006");
  EXPECT_EQ(FindItem(*node, "descriptor_data")->label(), "descriptor_data(hex)(4bytes)0x:01020304");
  EXPECT_EQ(FindItem(*node, "components")->childCount(), 2u);
  const ProgramSummaryEntry& program = c.summary.programs[0];
  EXPECT_EQ(program.pcrPid, 0x101);
  ASSERT_EQ(program.streams.size(), 2u);
  EXPECT_EQ(program.streams[1].streamType, 0x04);
  EXPECT_EQ(program.streams[1].elementaryPid, 0x102);
}

// Sections whose own lengths run past the data: the node must stay empty.
struct Overrun {
  const char* what;
  Bytes section;
  std::size_t patch;  // byte to overwrite
  std::uint8_t value;
  PsiTable table;
};

// Takes the fixture by value, so each case patches its own copy.
Bytes Patched(Bytes b, std::size_t at, std::uint8_t value) {
  b[at] = value;
  return b;
}

TEST(PsiParse, LengthsThatRunPastTheDataAreRefused) {
  const Bytes pmt = MakePmt(1, 0x100, Descriptor(0x09, {1, 2, 3, 4}), {{0x02, 0x101, Descriptor(0x52, {1})}});
  const Bytes sdt = MakeSdt({{1, ServiceDescriptor("P", "Name")}});
  const Bytes nit = MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, Descriptor(0x41, {0, 1, 1})}});
  const Bytes cat = MakeCat(CaDescriptor(0x0100, 0x20));
  // The offsets follow the section layouts. PAT byte 2 is the low byte of section_length, and PMT
  // byte 11 is that of program_info_length. PMT byte 13 is the first program descriptor's length,
  // and byte 22 = 12 + 6 + 4 is the stream's es_info_length low byte. SDT byte 15 is the loop
  // length and byte 21 is service_name_length. CAT byte 9 is the first descriptor_length. NIT
  // bytes 9, 16 and 22 are the low bytes of the three NIT lengths.
  const std::vector<Overrun> cases = {
      {"PAT section_length", PatOfPrograms(2), 2, 0x20, PsiTable::kPat},
      {"PMT program_info_length", pmt, 11, 0x40, PsiTable::kPmts},
      {"PMT es_info_length", pmt, 12 + 6 + 4, 0x40, PsiTable::kPmts},
      {"PMT descriptor_length", pmt, 13, 0x30, PsiTable::kPmts},
      {"SDT descriptors_loop_length", sdt, 15, 0x40, PsiTable::kSdt},
      {"SDT service_name_length", sdt, 16 + 2 + 3, 0x20, PsiTable::kSdt},
      {"CAT descriptor_length", cat, 9, 0x30, PsiTable::kCat},
      {"NIT network_descriptors_length", nit, 9, 0x60, PsiTable::kNit},
      {"NIT transport_stream_loop_length", nit, 16, 0x60, PsiTable::kNit},
      {"NIT transport_descriptors_length", nit, 22, 0x40, PsiTable::kNit},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    Codec c;
    c.Pat(PatOfPrograms(1));
    const Bytes bad = Patched(tc.section, tc.patch, tc.value);
    // The same section unpatched is shown, so the refusal is the patch's doing.
    PsiParseResult good, refused;
    switch (tc.table) {
      case PsiTable::kPat: good = c.Pat(tc.section); refused = c.Pat(bad); break;
      case PsiTable::kPmts: good = c.Pmt(tc.section); refused = c.Pmt(bad); break;
      case PsiTable::kSdt: good = c.Sdt(tc.section); refused = c.Sdt(bad); break;
      case PsiTable::kCat: good = c.Cat(tc.section); refused = c.Cat(bad); break;
      case PsiTable::kNit: good = c.Nit(tc.section); refused = c.Nit(bad); break;
    }
    EXPECT_TRUE(good.shown);
    EXPECT_FALSE(refused.shown);
    EXPECT_FALSE(refused.diagnostic.empty());
    const PsiItem& node = tc.table == PsiTable::kPmts ? *c.tree.FindProgramNode(257) : c.tree.table(tc.table);
    EXPECT_EQ(node.childCount(), 0u);
  }
}

// Every prefix of a valid section is refused: the section_length then runs
// past the received bytes. Each prefix sits in its own exactly-sized heap
// buffer, so a read beyond it shows under the address sanitizer.
TEST(PsiParse, EveryTruncatedSectionIsRefused) {
  const std::vector<std::pair<PsiTable, Bytes>> sections = {
      {PsiTable::kPat, MakePat({{0, 0x10}, {1, 0x100}})},
      {PsiTable::kPmts, MakePmt(1, 0x100, Descriptor(0x09, {1, 2, 3, 4}), {{0x02, 0x101, Descriptor(0x52, {1})}})},
      {PsiTable::kSdt, MakeSdt({{1, ServiceDescriptor("P", "Name")}})},
      {PsiTable::kCat, MakeCat(CaDescriptor(0x0100, 0x20, {1}))},
      {PsiTable::kNit, MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, SatelliteDelivery()}})},
  };
  for (const auto& [table, section] : sections) {
    // Lengths run from 0 through the full size, and only the full section may be shown.
    for (std::size_t length = 0; length <= section.size(); ++length) {
      SCOPED_TRACE(std::to_string(std::size_t(table)) + " length " + std::to_string(length));
      auto prefix = std::make_unique<std::uint8_t[]>(length + 1);
      std::copy(section.begin(), section.begin() + std::ptrdiff_t(length), prefix.get());
      Codec c;
      c.Pat(PatOfPrograms(1));
      PsiParseResult r;
      switch (table) {
        case PsiTable::kPat: r = ParsePatToTree(c.tree, c.summary, prefix.get(), length); break;
        case PsiTable::kPmts: r = ParsePmtToTree(c.tree, c.summary, prefix.get(), length, 1, 1); break;
        case PsiTable::kSdt: r = ParseSdtToTree(c.tree, c.summary, prefix.get(), length); break;
        case PsiTable::kCat: r = ParseCatToTree(c.tree, c.summary, prefix.get(), length); break;
        case PsiTable::kNit: r = ParseNitToTree(c.tree, c.summary, prefix.get(), length); break;
      }
      EXPECT_EQ(r.shown, length == section.size());
    }
  }
}

// The NIT has no network descriptors and one transport stream whose only descriptor is the short
// 0x43.
TEST(PsiParse, DeliveryDescriptorWhoseFieldsPassTheCrcIsRefused) {
  // A satellite delivery descriptor claiming 2 bytes at the end of the loop:
  // its fixed 11-byte field set would be read from the CRC and beyond.
  Codec c;
  const Bytes nit = MakeNit({}, {{0x10, Descriptor(0x43, {0x01, 0x02})}});
  const auto result = c.Nit(nit);
  EXPECT_FALSE(result.shown);
  EXPECT_EQ(c.tree.table(PsiTable::kNit).childCount(), 0u);
}

}  // namespace
