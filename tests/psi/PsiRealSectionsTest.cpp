#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "TestSupport.h"
#include "psi/PsiSectionBuilder.h"
#include "psi/PsiSectionParsers.h"

// Sections extracted from public test streams, kept beside the project (not
// in it). Each must parse, and each whose whole content the tree shows must be
// built back byte for byte.

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Sections the tree cannot show whole, and why. Their rebuild must be
// refused (never a section that silently differs from the received one).
// None today: the CAT tree once showed only 4 CA descriptors and
// test-030-cat-b2907aab67.bin (which holds more) was listed here.
const std::map<std::string, std::string> kNotCovered = {};

fs::path SectionFolder() { return fs::path(SOLMARAN_SOURCE_DIR) / "tests" / "data" / "psi"; }

std::string Prefix(const std::string& name) { return name.substr(0, name.find("-", name.find("-") + 1)); }

std::string Table(const std::string& name) {
  const auto start = Prefix(name).size() + 1;
  return name.substr(start, name.find('-', start) - start);
}

std::uint16_t TransportStreamId(const Bytes& b) { return std::uint16_t(b[3] << 8 | b[4]); }

TEST(PsiRealSections, ParseAndRebuildByteForByte) {
  const fs::path folder = SectionFolder();
  if (!fs::is_directory(folder)) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "section folder " << folder << " is missing under CI";
    GTEST_SKIP() << "section folder " << folder << " is absent: real-section test skipped";
  }
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bin") files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  ASSERT_FALSE(files.empty()) << "no .bin sections in " << folder;

  int rebuilt = 0;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    PsiFieldTree tree;
    ProgramSummary summary;
    PsiParseResult result;
    const PsiItem* node = nullptr;
    const std::string table = Table(name);
    if (table == "pat") {
      result = ParsePatToTree(tree, summary, bytes.data(), bytes.size());
      node = &tree.table(PsiTable::kPat);
    } else if (table == "pmt") {
      result = ParsePmtToTree(tree, summary, bytes.data(), bytes.size(), 1, 1);
      node = tree.FindProgramNode(257);
    } else if (table == "cat") {
      result = ParseCatToTree(tree, summary, bytes.data(), bytes.size());
      node = &tree.table(PsiTable::kCat);
    } else if (table == "nit") {
      result = ParseNitToTree(tree, summary, bytes.data(), bytes.size());
      node = &tree.table(PsiTable::kNit);
    } else if (table == "sdt") {
      // The PAT of the same stream bounds the services. A stream whose PAT
      // changed over time left several: take the one of the same transport
      // stream with the most programs.
      int best = -1;
      for (const auto& [patName, pat] : files) {
        if (Prefix(patName) != Prefix(name) || Table(patName) != "pat" || TransportStreamId(pat) != TransportStreamId(bytes))
          continue;
        PsiFieldTree patTree;
        ProgramSummary patSummary;
        const auto patResult = ParsePatToTree(patTree, patSummary, pat.data(), pat.size());
        if (patResult.programCount > best) {
          best = patResult.programCount;
          summary = patSummary;
        }
      }
      ASSERT_GE(best, 0) << "no PAT of the same stream";
      result = ParseSdtToTree(tree, summary, bytes.data(), bytes.size());
      node = &tree.table(PsiTable::kSdt);
    } else {
      FAIL() << "unknown table " << table;
    }
    ASSERT_TRUE(result.shown) << result.diagnostic;

    Bytes out(2048);
    const auto built = BuildSectionFromTree(*node, out.data(), out.size());
    out.resize(built.length);
    if (kNotCovered.count(name)) {
      EXPECT_FALSE(built.ok()) << "listed as not covered (" << kNotCovered.at(name) << ") but it rebuilds";
      continue;
    }
    ASSERT_TRUE(built.ok()) << built.error;
    EXPECT_EQ(out, bytes);
    ++rebuilt;
  }
  EXPECT_EQ(rebuilt + int(kNotCovered.size()), int(files.size()));
  std::cout << "[          ] " << rebuilt << " of " << files.size() << " sections rebuilt byte for byte\n";
}

}  // namespace
