#include "wire/DvbText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kMaxWideCharacters = 64;

// Converts with iconv; input that cannot be converted (or is not valid in the
// source code page) is skipped one unit at a time and shows as `replacement`.
std::string Convert(const char* to, const char* from, std::string_view input, std::size_t unit,
                    std::string_view replacement = "?") {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  const bool utf8Source = std::strcmp(from, "UTF-8") == 0;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buffer, std::size_t(dst - buffer));
    if (r != std::size_t(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or a truncated sequence at the end.
    const std::size_t skip = std::min(unit, inLeft);
    in += skip;
    inLeft -= skip;
    // One replacement per character, not per byte of a UTF-8 sequence.
    if (utf8Source)
      while (inLeft > 0 && (std::uint8_t(*in) & 0xC0) == 0x80) ++in, --inLeft;
    out += replacement;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, std::size_t(dst - buffer));
  iconv_close(cd);
  return out;
}

}  // namespace

int DecodeDvbText(std::span<const std::uint8_t> bytes, std::size_t length, std::string& text, bool keepTablePrefix) {
  if (length == 0 || length > bytes.size()) {
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    const std::size_t terminated = std::size_t(zero - bytes.begin());
    length = length == 0 ? terminated : bytes.size();
  }
  text.clear();
  if (length == 0) return 0;
  if (bytes[0] == 0x10 || bytes[0] == 0x11) {
    const std::size_t count = std::min((length - 1) / 2, kMaxWideCharacters);
    std::string wide;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t high = bytes[1 + 2 * i];
      const std::uint8_t low = bytes[2 + 2 * i];
      if (high == 0 && low == 0) break;
      wide += char(high);
      wide += char(low);
    }
    text = Convert("GBK", "UCS-2BE", wide, 2);
    return 1;
  }
  // The flag keeps the character-table byte in front of the name; the name
  // itself follows it once, so both forms copy the same bytes.
  (void)keepTablePrefix;
  text.assign(reinterpret_cast<const char*>(bytes.data()), length);
  return 0;
}

std::size_t EncodeDvbText(std::u16string_view text, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  out.push_back(0x11);
  for (char16_t c : text) {
    out.push_back(std::uint8_t(c >> 8));
    out.push_back(std::uint8_t(c));
  }
  out.push_back(0);
  out.push_back(0);
  return out.size() - start;
}

std::size_t EncodeDvbTextUtf8(std::string_view utf8, std::vector<std::uint8_t>& out) {
  using namespace std::string_view_literals;
  const std::string wide = Convert("UCS-2BE", "UTF-8", utf8, 1, "\0?"sv);
  std::u16string chars;
  for (std::size_t i = 0; i + 1 < wide.size(); i += 2)
    chars += char16_t((std::uint8_t(wide[i]) << 8) | std::uint8_t(wide[i + 1]));
  return EncodeDvbText(chars, out);
}

std::size_t TrimmedLength(const std::uint8_t* field, std::size_t length) {
  while (length > 0 && field[length - 1] == 0) --length;
  return length;
}

std::string GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk, 1); }

std::string Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, 1); }
