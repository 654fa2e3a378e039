/*
 * Hands out each wanted name once, adding _2, _3 and so on until it finds a free one.
 */
#include "cli/DissectorAbbreviations.h"

std::string DissectorAbbreviations::Take(std::string_view wanted) {
  std::string name(wanted);
  for (int n = 2; taken_.contains(name); ++n) name = std::string(wanted) + "_" + std::to_string(n);
  taken_.insert(name);
  return name;
}
