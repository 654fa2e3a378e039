/*
 * Reads and writes hexadecimal text in lenient forms. Each digit goes through HexDigitValue, so a
 * stray character counts as 0 rather than failing. Among the parsers, only ParseHex16Checked and
 * ParseHexPrefix look at whether characters are digits.
 */
#include "wire/HexText.h"

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::uint8_t HexPairToByte(char high, char low) {
  return std::uint8_t(HexDigitValue(high) * 16 + HexDigitValue(low));
}

std::uint8_t HexTextToByte(std::string_view text) {
  if (text.empty()) return 0;
  // A single character is one digit, so "f" gives 15, not 0xF0.
  if (text.size() == 1) return std::uint8_t(HexDigitValue(text[0]));
  return HexPairToByte(text[0], text[1]);
}

std::uint32_t ParseHexValue(std::string_view text) {
  if (text.empty() || text.size() > 8) return 0;
  std::uint32_t value = 0;
  std::size_t i = 0;
  // An odd length takes its first digit alone and leaves whole pairs. For "abc" this gives 0xA,
  // then (0xA << 8) | 0xBC = 0xABC.
  if (text.size() % 2 == 1) value = std::uint32_t(HexDigitValue(text[i++]));
  for (; i < text.size(); i += 2) value = (value << 8) | HexPairToByte(text[i], text[i + 1]);
  return value;
}

std::uint32_t ParseHexNibbles(std::string_view text) {
  std::uint32_t value = 0;
  // Digits past the eighth are ignored, so "123456789" gives 0x12345678.
  for (std::size_t i = 0; i < text.size() && i < 8; ++i) value = (value << 4) | std::uint32_t(HexDigitValue(text[i]));
  return value;
}

std::uint16_t ParseHex16(std::string_view text) {
  std::uint16_t value = 0;
  for (std::size_t i = 0; i < text.size() && i < 4; ++i) value = std::uint16_t((value << 4) | HexDigitValue(text[i]));
  return value;
}

int ParseHex16Checked(std::string_view text, std::uint16_t& value) {
  // Empty text passes IsHexText, so it returns 1 with value 0.
  if (!IsHexText(text)) {
    value = 0;
    return 0;
  }
  value = ParseHex16(text);
  return 1;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int ParseHexPrefix(std::string_view text, std::uint16_t& value) {
  value = 0;
  std::size_t digits = 0;
  // Stops at the first non-digit, so "1fz" gives 0x1F and returns 1.
  while (digits < text.size() && digits < 4 && IsHexDigit(text[digits])) {
    value = std::uint16_t((value << 4) | HexDigitValue(text[digits]));
    ++digits;
  }
  return digits > 0 ? 1 : 0;
}

std::size_t HexTextToBytes(std::string_view text, std::vector<std::uint8_t>& out) {
  // Earlier contents of `out` are discarded.
  out.clear();
  std::size_t i = 0;
  if (text.size() % 2 == 1) out.push_back(std::uint8_t(HexDigitValue(text[i++])));
  for (; i < text.size(); i += 2) out.push_back(HexPairToByte(text[i], text[i + 1]));
  return out.size();
}

std::string BytesToHexText(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so byte 0x0A gives "0a".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool IsHexText(std::string_view text) {
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}
