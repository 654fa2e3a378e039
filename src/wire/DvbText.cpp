/*
 * Turns device name fields into text and back. A leading 0x10 or 0x11 marks 16-bit big-endian
 * characters, which are converted through ConvertText; other names pass through as raw bytes.
 */
#include "wire/DvbText.h"

#include <algorithm>

#include "wire/GbkText.h"

namespace {

constexpr std::size_t kMaxWideCharacters = 64;

}  // namespace

int DecodeDvbText(std::span<const std::uint8_t> bytes, std::size_t length, std::string& text, bool keepTablePrefix) {
  // Length 0 stops at the first zero byte, or at the span's end when there is none, so bytes
  // "AB\0C" with length 0 give 2. A length past the span becomes the span size.
  if (length == 0 || length > bytes.size()) {
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    const std::size_t terminated = std::size_t(zero - bytes.begin());
    length = length == 0 ? terminated : bytes.size();
  }
  text.clear();
  if (length == 0) return 0;
  if (bytes[0] == 0x10 || bytes[0] == 0x11) {
    // Characters start after the table byte, so length 7 allows (7 - 1) / 2 = 3 of them, capped at
    // kMaxWideCharacters.
    const std::size_t count = std::min((length - 1) / 2, kMaxWideCharacters);
    std::string wide;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t high = bytes[1 + 2 * i];
      const std::uint8_t low = bytes[2 + 2 * i];
      if (high == 0 && low == 0) break;
      wide += char(high);
      wide += char(low);
    }
    text = *ConvertText(wide, TextEncoding::kGbk, TextEncoding::kUcs2Be, ConversionMode::kLenient);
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
  // The 16-bit zero ends the name, so "AB" appends 1 + 4 + 2 = 7 bytes.
  out.push_back(0);
  out.push_back(0);
  return out.size() - start;
}

std::size_t EncodeDvbTextUtf8(std::string_view utf8, std::vector<std::uint8_t>& out) {
  const std::string wide = *ConvertText(utf8, TextEncoding::kUcs2Be, TextEncoding::kUtf8, ConversionMode::kLenient);
  std::u16string chars;
  // An odd last byte left by the conversion is dropped.
  for (std::size_t i = 0; i + 1 < wide.size(); i += 2)
    chars += char16_t((std::uint8_t(wide[i]) << 8) | std::uint8_t(wide[i + 1]));
  return EncodeDvbText(chars, out);
}

std::size_t TrimmedLength(const std::uint8_t* field, std::size_t length) {
  while (length > 0 && field[length - 1] == 0) --length;
  return length;
}
