/*
 * Names a node by the dot-separated child indexes leading to it from an ancestor, and follows such
 * a path back to the node.
 */
#include "psi/PsiItemPath.h"

#include <charconv>

std::string PsiItemPath(const PsiItem& from, const PsiItem& item) {
  std::string path;
  // Walks up from `item` and prepends each index. If `from` is not an ancestor, the walk ends at
  // the root.
  for (const PsiItem* at = &item; at && at != &from; at = at->parent()) {
    const std::string index = std::to_string(at->indexInParent());
    path = path.empty() ? index : index + "." + path;
  }
  return path;
}

PsiItem* ResolvePsiItemPath(PsiItem& from, std::string_view path) {
  PsiItem* at = &from;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
    // Refuses an empty part, such as "1..2", and any part that is not entirely digits.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return nullptr;
    at = at->childAt(index);
    if (!at) return nullptr;
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
    // A trailing dot, as in "3.", is refused.
    if (path.empty()) return nullptr;
  }
  return at;
}
