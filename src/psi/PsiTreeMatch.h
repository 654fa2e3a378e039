#pragma once
#include <functional>
#include <optional>
#include <string>

#include "psi/PsiItem.h"

// Whether two field trees describe the same section: the same items in the
// same places, each field with the same name, width and value as the builder
// would write it (hex digits in any case and, but for fields filled from the
// top, with any leading zeros), but for the CRC, which every build computes
// afresh. Group labels may differ in a trailing count
// ("programs 3" after an entry was deleted). A descriptor that differs in form
// (one added in the generic tag/length/data form that the parser shows with
// its own fields) matches when both build to the same bytes, as told by
// `sameDescriptorBytes`.
using PsiDescriptorBytesMatch = std::function<bool(const PsiItem&, const PsiItem&)>;

// Nothing when the children of `expected` and `actual` match; otherwise the
// names of the items down to the first difference.
std::optional<std::string> FindTreeDifference(const PsiItem& expected, const PsiItem& actual,
                                              const PsiDescriptorBytesMatch& sameDescriptorBytes);
