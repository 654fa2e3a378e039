#pragma once
#include <cstdint>

#include "psi/ProgramSummary.h"
#include "psi/PsiFieldTree.h"
#include "psi/PsiSectionStore.h"

// What a PSI editor holds between a fetch and a commit: the raw sections, the
// field tree built from them, what the parsers learnt about the programs, and
// what the device told about itself.
struct PsiEditorTables {
  PsiFieldTree tree;
  PsiSectionStore store;
  ProgramSummary summary;
  std::uint8_t channel = 0;       // channel byte the device echoed (tagged variants)
  unsigned moduleCount = 1;       // 4-channel modules reported (module-list variant)
  bool fromInput = false;         // the last fetch read the input stream
  // Tables that arrived as several sections: the tree shows the first, and a
  // commit leaves the table out rather than sending only part of it.
  bool nitPartial = false;
  bool sdtPartial = false;
};
