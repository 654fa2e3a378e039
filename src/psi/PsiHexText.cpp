/*
 * Formats labels printf-style, and reads or trims hexadecimal text taken from typed input and
 * field values.
 */
#include "psi/PsiHexText.h"

#include <cstdio>

std::string FormatLabel(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up `args`, so a copy is kept for a second pass when the output is
  // longer.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (needed < 0) {
    va_end(copy);
    return out;
  }
  // Output under 256 bytes is taken from the stack buffer. Longer output is formatted again into a
  // string with one extra byte for the terminator, which is then cut off.
  if (std::size_t(needed) < sizeof small) {
    out.assign(small, std::size_t(needed));
  } else {
    out.resize(std::size_t(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, copy);
    out.resize(std::size_t(needed));
  }
  va_end(copy);
  return out;
}

std::optional<std::uint64_t> ParseHexNumber(std::string_view text) {
  if (text.empty() || text.size() > 16 || !IsHexText(text)) return std::nullopt;
  std::uint64_t value = 0;
  // Each digit shifts in four bits: "1f" gives 0x1F. At most 16 digits were allowed, so nothing is
  // lost.
  for (char c : text) value = value << 4 | std::uint64_t(HexDigitValue(c));
  return value;
}

std::string_view TrimHexValue(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (value.size() >= 3 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
  return value;
}
