/*
 * Finds a stream type code in a seven-entry table by linear search and returns its name, or the
 * caller's fallback text for any other code.
 */
#include "pages/scrambler/ScramblerStreamTypes.h"

#include <utility>

std::string_view ScramblerStreamTypeName(std::uint8_t type, std::string_view other) {
  static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
      {1, "Mpeg1 Video"},     {2, "Mpeg2 Video"},        {3, "Mpeg1 Audio"}, {4, "Mpeg2 Audio"},
      {5, "Private Section"}, {6, "A52 Audio(aka AC3)"}, {27, "H.264 Video"},
  };
  for (const auto& [code, name] : kNames)
    if (code == type) return name;
  return other;
}
