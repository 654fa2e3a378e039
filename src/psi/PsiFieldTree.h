#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "psi/PsiItem.h"

// The five table nodes under the root, in their display order.
enum class PsiTable : std::size_t { kPat, kCat, kPmts, kNit, kSdt };

// The field tree of one PSI editor: root "PSI/SI Info" with the table nodes
// "PAT", "CAT", "PMTs", "NIT" and "SDT". Program nodes under "PMTs" carry the
// tag (channel x 256) + slot.
class PsiFieldTree {
 public:
  PsiFieldTree();

  PsiItem& root() { return root_; }
  const PsiItem& root() const { return root_; }
  PsiItem& table(PsiTable table) { return root_.child(std::size_t(table)); }
  const PsiItem& table(PsiTable table) const { return root_.child(std::size_t(table)); }

  // True for the root's children: length maintenance stops there.
  static bool IsTableNode(const PsiItem& item);

  static constexpr std::uint32_t ProgramNodeTag(unsigned channel, unsigned slot) { return channel * 256 + slot; }
  PsiItem* FindProgramNode(std::uint32_t tag);
  // The program node with that tag, added as "Program Number <slot>" when missing.
  PsiItem& ProgramNode(std::uint32_t tag);
  void ClearProgramNodes() { table(PsiTable::kPmts).ClearChildren(); }

 private:
  PsiItem root_;
};
