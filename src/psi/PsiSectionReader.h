#pragma once
#include <cstddef>
#include <cstdint>

#include "psi/ProgramSummary.h"
#include "psi/PsiFieldTree.h"
#include "psi/PsiSectionParsers.h"

// Reads any section the codec knows into `tree`, choosing the parser by its
// table_id; the node that shows it is returned (nothing for an unknown
// table_id or an empty section). A PMT goes to program node `pmtNodeTag`; an
// SDT shows at most `maxServices` services.
struct PsiSectionRead {
  PsiParseResult result;
  PsiItem* node = nullptr;
};

PsiSectionRead ReadSectionIntoTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                                   std::size_t length, std::size_t maxServices,
                                   std::uint32_t pmtNodeTag = PsiFieldTree::ProgramNodeTag(1, 1));
