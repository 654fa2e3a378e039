/*
 * Times the project's own PSI/SI parsers over the real sections in two ways: parsing only, and
 * parsing followed by rebuilding each section from its parsed node. Each section gets a fresh tree
 * and summary, and the rate is counted in sections.
 */
#include <benchmark/benchmark.h>

#include "RealSections.h"
#include "psi/PsiSectionBuilder.h"
#include "psi/PsiSectionParsers.h"

namespace {

// Parses one section into a fresh tree and returns the node that holds it.
const PsiItem* ParseSection(PsiFieldTree& tree, ProgramSummary& summary, const RealSection& s) {
  const std::uint8_t* b = s.bytes.data();
  const std::size_t n = s.bytes.size();
  // Dispatches on the table_id byte: PAT, CAT, PMT, NIT and SDT. Any other id returns null.
  switch (b[0]) {
    case 0x00: ParsePatToTree(tree, summary, b, n); return &tree.table(PsiTable::kPat);
    case 0x01: ParseCatToTree(tree, summary, b, n); return &tree.table(PsiTable::kCat);
    case 0x02: ParsePmtToTree(tree, summary, b, n, 1, 1); return tree.FindProgramNode(257);
    case 0x40: ParseNitToTree(tree, summary, b, n); return &tree.table(PsiTable::kNit);
    case 0x42:
      // The SDT parser is given as many program slots as the richest PAT of the same stream lists,
      // as computed by LoadRealSections.
      summary.programs.resize(std::size_t(s.patPrograms));
      ParseSdtToTree(tree, summary, b, n);
      return &tree.table(PsiTable::kSdt);
  }
  return nullptr;
}

// Parse plus rebuild of every real section, counted in sections.
void BM_PsiParseAndRebuild(benchmark::State& state) {
  const auto sections = LoadRealSections();
  if (sections.empty()) {
    state.SkipWithError("the real sections are not beside the project");
    return;
  }
  std::vector<std::uint8_t> out(2048);
  for (auto _ : state) {
    for (const auto& s : sections) {
      PsiFieldTree tree;
      ProgramSummary summary;
      const PsiItem* node = ParseSection(tree, summary, s);
      // Only the rebuilt length is kept, so the build is not optimised away. The 2048-byte output
      // buffer is reused for every section.
      benchmark::DoNotOptimize(BuildSectionFromTree(*node, out.data(), out.size()).length);
    }
  }
  // Counting sections as items makes the rate read as sections per second, comparable with the
  // libdvbpsi benchmark.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sections.size()));
}
BENCHMARK(BM_PsiParseAndRebuild);

void BM_PsiParseOnly(benchmark::State& state) {
  const auto sections = LoadRealSections();
  if (sections.empty()) {
    state.SkipWithError("the real sections are not beside the project");
    return;
  }
  for (auto _ : state) {
    for (const auto& s : sections) {
      PsiFieldTree tree;
      ProgramSummary summary;
      benchmark::DoNotOptimize(ParseSection(tree, summary, s));
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sections.size()));
}
BENCHMARK(BM_PsiParseOnly);

}  // namespace
