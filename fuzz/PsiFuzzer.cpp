// PSI/SI sections: parse, rebuild, and an accepted rebuild parses back to the
// same tree. Input: a selector byte (table, and for the SDT how many programs
// the PAT before it had), then the section.
#include <sstream>

#include "FuzzSupport.h"
#include "psi/PsiSectionBuilder.h"
#include "psi/PsiSectionParsers.h"

namespace {
constexpr std::string_view kTarget = "psi";

enum class Kind { kPat, kPmt, kCat, kNit, kSdt };

struct Parsed {
  PsiFieldTree tree;
  ProgramSummary summary;
  PsiParseResult result;
  const PsiItem* node = nullptr;
};

void Parse(Kind kind, unsigned programs, std::span<const std::uint8_t> bytes, Parsed& out) {
  // The SDT shows at most as many services as the PAT before it had programs.
  for (unsigned i = 0; i < programs; ++i) out.summary.programs.emplace_back().programNumber = std::uint16_t(i + 1);
  switch (kind) {
    case Kind::kPat:
      out.result = ParsePatToTree(out.tree, out.summary, bytes.data(), bytes.size());
      out.node = &out.tree.table(PsiTable::kPat);
      break;
    case Kind::kPmt:
      out.result = ParsePmtToTree(out.tree, out.summary, bytes.data(), bytes.size(), 1, 1);
      out.node = out.tree.FindProgramNode(PsiFieldTree::ProgramNodeTag(1, 1));
      break;
    case Kind::kCat:
      out.result = ParseCatToTree(out.tree, out.summary, bytes.data(), bytes.size());
      out.node = &out.tree.table(PsiTable::kCat);
      break;
    case Kind::kNit:
      out.result = ParseNitToTree(out.tree, out.summary, bytes.data(), bytes.size());
      out.node = &out.tree.table(PsiTable::kNit);
      break;
    case Kind::kSdt:
      out.result = ParseSdtToTree(out.tree, out.summary, bytes.data(), bytes.size());
      out.node = &out.tree.table(PsiTable::kSdt);
      break;
  }
}

// The tree as text. The CRC is shown as received and recomputed by every
// build, so only its name counts.
void Describe(const PsiItem& item, int depth, std::ostringstream& out) {
  const bool crc = item.name().starts_with("crc_32");
  out << std::string(std::size_t(depth) * 2, ' ') << (crc ? std::string(item.name()) : item.label()) << " [" << std::hex << item.tag() << std::dec << "]\n";
  for (const auto& child : item.children()) Describe(*child, depth + 1, out);
}

std::string Describe(const PsiItem* node) {
  if (!node) return "(no node)";
  std::ostringstream out;
  Describe(*node, 0, out);
  return out.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Kind kind = Kind(data[0] % 5);
  const unsigned programs = data[0] / 5;  // 0..51
  // An exact copy, so a read past the section is an address-sanitizer report.
  const std::vector<std::uint8_t> section(data + 1, data + size);

  Parsed first;
  Parse(kind, programs, section, first);
  if (!first.result.shown || !first.node) return 0;
  const std::string tree = Describe(first.node);

  for (std::size_t capacity : {kPsiSectionBufferSize, kPsiDeviceSectionLimit}) {
    std::vector<std::uint8_t> out(capacity, 0xAA);
    const auto built = BuildSectionFromTree(*first.node, out.data(), out.size());
    if (!built.ok()) {
      FUZZ_CHECK(kTarget, built.length == 0, built.error);
      continue;
    }
    FUZZ_CHECK(kTarget, built.length <= capacity, tree);
    out.resize(built.length);
    Parsed again;
    Parse(kind, programs, out, again);
    const std::string details = "section " + Hex(section, 2048) + "\ntree:\n" + tree + "rebuilt " + Hex(out, 2048) +
                                "\nparsed back:\n" + Describe(again.node);
    FUZZ_PROPERTY(kTarget, "rebuild-parses", again.result.shown, details + "\n" + again.result.diagnostic);
    FUZZ_PROPERTY(kTarget, "rebuild-same-tree", Describe(again.node) == tree, details);
    // The first rebuild is the only one that counts for the summary too.
    FUZZ_CHECK(kTarget, again.summary.programCount() == first.summary.programCount(), details);
  }
  return 0;
}
