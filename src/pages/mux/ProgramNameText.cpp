/*
 * Turns program name fields into editable text and back. Show cuts the field at its terminating
 * zero. It then either decodes the name through the DVB character tables and code page 936 into
 * UTF-8, or, with keep-code-type, writes printable ASCII as itself and every other byte as \xNN.
 * Encode reverses the chosen form: it parses \xNN escapes, re-encodes as DVB text, or converts
 * UTF-8 strictly to code page 936.
 */
#include "pages/mux/ProgramNameText.h"

#include <algorithm>
#include <cstdio>

#include "wire/DvbText.h"
#include "wire/HexText.h"

namespace ProgramNameText {

namespace {

// The backslash is escaped too, so a literal backslash in a name reads back as \x5c instead of
// starting an escape.
bool ShownAsItself(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

// A name ends at its first zero byte; one in a 16-bit DVB character table
// (first byte 0x10 or 0x11) at its first zero character.
std::span<const std::uint8_t> UpToZero(std::span<const std::uint8_t> field) {
  // For a 16-bit table the scan steps in pairs after the table byte. For 0x11 0x00 0x41 0x00 0x00
  // it keeps 0x11 0x00 0x41 and stops at the zero pair. A trailing odd byte is kept.
  std::size_t length = 0;
  if (!field.empty() && (field[0] == 0x10 || field[0] == 0x11)) {
    length = 1;
    while (length + 1 < field.size() && (field[length] != 0 || field[length + 1] != 0)) length += 2;
    return field.first(std::min(length, field.size()));
  }
  while (length < field.size() && field[length] != 0) ++length;
  return field.first(length);
}

}  // namespace

std::string Show(std::span<const std::uint8_t> field, bool keepCodeType) {
  const auto name = UpToZero(field);
  if (!keepCodeType) {
    std::string gbk;
    // The decoded name is code page 936 text, which is then converted to UTF-8.
    DecodeDvbText(name, name.size(), gbk);
    return GbkToUtf8(gbk);
  }
  std::string text;
  for (std::uint8_t byte : name) {
    if (ShownAsItself(byte)) {
      text += char(byte);
    } else {
      char escape[5];
      // Five bytes hold the four escape characters and the terminating zero.
      std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(byte));
      text += escape;
    }
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> Encode(std::string_view text, bool keepCodeType, bool wasDvbText,
                                                std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (keepCodeType) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = std::uint8_t(text[i]);
      if (c == '\\') {
        // An escape needs three more characters, so a backslash among the last three characters is
        // rejected.
        if (i + 3 >= text.size() || text[i + 1] != 'x' || !IsHexDigit(text[i + 2]) || !IsHexDigit(text[i + 3])) {
          error = "A backslash in the program name must start \\xNN (two hexadecimal digits).";
          return std::nullopt;
        }
        // \x00 stays: names in 16-bit character tables hold zero bytes.
        bytes.push_back(HexPairToByte(text[i + 2], text[i + 3]));
        // Skips the x and both digits; the loop's own increment passes the last one.
        i += 3;
      } else if (c >= 0x80) {
        error = "With \"prg name keep code type\" checked, type characters beyond ASCII as \\xNN.";
        return std::nullopt;
      } else {
        bytes.push_back(c);
      }
    }
    return bytes;
  }
  if (wasDvbText) {
    EncodeDvbTextUtf8(text, bytes);
    bytes.resize(TrimmedLength(bytes.data(), bytes.size()));
    return bytes;
  }
  // This path takes backslashes as plain text; no escapes are parsed.
  const auto gbk = StrictUtf8ToGbk(text);
  if (!gbk) {
    error = "The program name has characters outside code page 936.";
    return std::nullopt;
  }
  bytes.assign(gbk->begin(), gbk->end());
  return bytes;
}

}  // namespace ProgramNameText
