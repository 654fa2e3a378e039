/*
 * Sends one received section to its table's parser, chosen by its first byte (the table_id) from a
 * fixed list of five kinds, and returns the parse result with the tree node that now shows it.
 * Every entry takes the same full set of arguments and ignores what its parser does not need: only
 * the PMT entry uses the node tag and only the SDT entry uses the service bound.
 */
#include "psi/PsiSectionReader.h"

#include "psi/PsiHexText.h"

namespace {

struct SectionKind {
  std::uint8_t tableId;
  PsiItem* (*read)(PsiFieldTree&, ProgramSummary&, const std::uint8_t*, std::size_t, std::size_t, std::uint32_t,
                   PsiParseResult&);
};

const SectionKind kSectionKinds[] = {
    {0x00,
     [](PsiFieldTree& t, ProgramSummary& s, const std::uint8_t* b, std::size_t n, std::size_t, std::uint32_t,
        PsiParseResult& r) {
       r = ParsePatToTree(t, s, b, n);
       return &t.table(PsiTable::kPat);
     }},
    {0x01,
     [](PsiFieldTree& t, ProgramSummary& s, const std::uint8_t* b, std::size_t n, std::size_t, std::uint32_t,
        PsiParseResult& r) {
       r = ParseCatToTree(t, s, b, n);
       return &t.table(PsiTable::kCat);
     }},
    {0x02,
     [](PsiFieldTree& t, ProgramSummary& s, const std::uint8_t* b, std::size_t n, std::size_t, std::uint32_t tag,
        PsiParseResult& r) {
       // The tag packs channel and slot as channel x 256 + slot, so a tag of 0x0103 gives channel
       // 1, slot 3; the returned node is looked up by that same tag.
       r = ParsePmtToTree(t, s, b, n, tag / 256, tag % 256);
       return t.FindProgramNode(tag);
     }},
    {0x40,
     [](PsiFieldTree& t, ProgramSummary& s, const std::uint8_t* b, std::size_t n, std::size_t, std::uint32_t,
        PsiParseResult& r) {
       r = ParseNitToTree(t, s, b, n);
       return &t.table(PsiTable::kNit);
     }},
    {0x42,
     [](PsiFieldTree& t, ProgramSummary& s, const std::uint8_t* b, std::size_t n, std::size_t services,
        std::uint32_t, PsiParseResult& r) {
       r = ParseSdtToTreeShowing(t, s, b, n, services);
       return &t.table(PsiTable::kSdt);
     }},
};

}  // namespace

PsiSectionRead ReadSectionIntoTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                                   std::size_t length, std::size_t maxServices, std::uint32_t pmtNodeTag) {
  PsiSectionRead read;
  // An empty section has no table_id to read, so the result stays as constructed: no node, not
  // shown, no diagnostic.
  if (length == 0) return read;
  for (const auto& kind : kSectionKinds)
    if (kind.tableId == bytes[0]) {
      read.node = kind.read(tree, summary, bytes, length, maxServices, pmtNodeTag, read.result);
      return read;
    }
  read.result.diagnostic = FormatLabel("table_id %#x is not a PAT, CAT, PMT, NIT or SDT\n", bytes[0]);
  return read;
}
