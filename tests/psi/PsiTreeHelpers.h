/*
 * Test helpers that search a parsed item tree by label prefix and rebuild a section from a node
 * into a byte vector trimmed to the length the builder reported.
 */
#pragma once
#include <string_view>
#include <vector>

#include "psi/PsiItem.h"
#include "psi/PsiSectionBuilder.h"
#include "PsiSectionFixtures.h"

// Items whose label starts with `prefix`, depth first.
inline void CollectItems(const PsiItem& under, std::string_view prefix, std::vector<PsiItem*>& found) {
  // Pre-order: a matching item is listed before its descendants, which are still searched.
  for (const auto& child : under.children()) {
    if (child->label().starts_with(prefix)) found.push_back(child.get());
    CollectItems(*child, prefix, found);
  }
}

inline PsiItem* FindItem(const PsiItem& under, std::string_view prefix, std::size_t nth = 0) {
  std::vector<PsiItem*> found;
  CollectItems(under, prefix, found);
  // nth counts from 0; too few matches gives nullptr.
  return nth < found.size() ? found[nth] : nullptr;
}

struct Built {
  PsiBuildResult result;
  Bytes bytes;
};

inline Built BuildBytes(const PsiItem& node, std::size_t capacity = 2048) {
  Built built;
  // The 0xAA fill marks bytes the builder did not write.
  built.bytes.assign(capacity, 0xAA);
  built.result = BuildSectionFromTree(node, built.bytes.data(), capacity);
  built.bytes.resize(built.result.length);
  return built;
}
