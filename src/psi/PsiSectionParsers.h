#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "psi/ProgramSummary.h"
#include "psi/PsiFieldTree.h"

// Outcome of parsing one received section into its table node.
struct PsiParseResult {
  bool shown = false;      // the node holds the section's fields
  std::string diagnostic;  // why not, for the diagnostic output (empty when shown or absent)
  int programCount = 0;    // PAT only: shown entries with a program_number other than 0
};

// Each parser first removes the previous children of its node, then fills it
// and the summary. Every read is bounded by `length` and by the section's own
// length fields: a section whose lengths run past the data leaves the node
// empty. The CRC is shown as received, never checked.
PsiParseResult ParsePatToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length);
PsiParseResult ParsePmtToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length, unsigned channel, unsigned slot);
// Shows at most as many services as the last parsed PAT has programs.
PsiParseResult ParseSdtToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length);
// The same with an explicit bound: reading back a built SDT, which no PAT bounds.
PsiParseResult ParseSdtToTreeShowing(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                                     std::size_t length, std::size_t maxServices);
PsiParseResult ParseCatToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length);
PsiParseResult ParseNitToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length);
