#pragma once
#include <string>
#include <string_view>

#include "psi/PsiItem.h"

// Paths of child indexes below a node, such as "12.0.5": child 12 of the
// node, its child 0, that item's child 5. Scripts and the command-line tool
// name items this way.
std::string PsiItemPath(const PsiItem& from, const PsiItem& item);
// Nothing when the path is malformed or names a child that does not exist.
PsiItem* ResolvePsiItemPath(PsiItem& from, std::string_view path);
