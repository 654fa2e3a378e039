/*
 * Compares two lists of sent frames and returns a line naming the first difference, or nullopt
 * when every command and payload matches.
 */
#include "FrameDifference.h"

#include <algorithm>
#include <cstdio>

std::optional<std::string> FindFrameDifference(const std::vector<SentFrame>& a, const std::vector<SentFrame>& b) {
  char text[160];
  const std::size_t common = std::min(a.size(), b.size());
  // Frames are compared in order on their common length, first by command and then by payload, so
  // a length difference in the lists is reported only if all shared frames match.
  for (std::size_t k = 0; k < common; ++k) {
    const auto& x = a[k];
    const auto& y = b[k];
    if (x.command != y.command) {
      std::snprintf(text, sizeof text, "frame %zu: command 0x%02x against 0x%02x", k, unsigned(x.command),
                    unsigned(y.command));
      return std::string(text);
    }
    const auto mismatch = std::mismatch(x.payload.begin(), x.payload.end(), y.payload.begin(), y.payload.end());
    if (mismatch.first != x.payload.end() || mismatch.second != y.payload.end()) {
      const std::size_t at = std::size_t(mismatch.first - x.payload.begin());
      // When one payload is a prefix of the other, only the sizes are reported; otherwise the
      // first differing byte is, e.g. {1, 2, 3} against {1, 9} gives byte 1 as 0x02 against 0x09.
      if (mismatch.first == x.payload.end() || mismatch.second == y.payload.end())
        std::snprintf(text, sizeof text, "frame %zu (command 0x%02x): %zu payload bytes against %zu", k,
                      unsigned(x.command), x.payload.size(), y.payload.size());
      else
        std::snprintf(text, sizeof text, "frame %zu (command 0x%02x): payload byte %zu is 0x%02x against 0x%02x", k,
                      unsigned(x.command), at, unsigned(*mismatch.first), unsigned(*mismatch.second));
      return std::string(text);
    }
  }
  if (a.size() != b.size()) {
    std::snprintf(text, sizeof text, "%zu frames against %zu", a.size(), b.size());
    return std::string(text);
  }
  return std::nullopt;
}
