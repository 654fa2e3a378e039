/*
 * Builds the fixed root with its five table nodes in PsiTable order, and finds or creates program
 * nodes under "PMTs" by tag.
 */
#include "psi/PsiFieldTree.h"

PsiFieldTree::PsiFieldTree() : root_("PSI/SI Info") {
  for (const char* name : {"PAT", "CAT", "PMTs", "NIT", "SDT"}) root_.AddChild(name);
  root_.setExpanded(true);
}

bool PsiFieldTree::IsTableNode(const PsiItem& item) { return item.parent() && !item.parent()->parent(); }

PsiItem* PsiFieldTree::FindProgramNode(std::uint32_t tag) {
  for (const auto& node : table(PsiTable::kPmts).children())
    if (node->tag() == tag) return node.get();
  return nullptr;
}

PsiItem& PsiFieldTree::ProgramNode(std::uint32_t tag) {
  if (PsiItem* found = FindProgramNode(tag)) return *found;
  // The label shows only the low byte of the tag, the slot: tag 0x0203 gives "Program Number 3".
  return table(PsiTable::kPmts).AddChild("Program Number " + std::to_string(tag & 0xFF), tag);
}
