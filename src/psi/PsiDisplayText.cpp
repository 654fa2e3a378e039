/*
 * Turns the raw name bytes stored in tree labels into UTF-8 text for display, and typed text back
 * into bytes. PsiNameForDisplay tries a strict code page 936 decode and falls back to escaping
 * every byte. When the first byte is 0x10 or 0x11, the 16-bit characters are first unpacked by
 * WideToGbk. PsiNameFromDisplay undoes the escapes and encodes the remaining text to code page
 * 936.
 */
#include "psi/PsiDisplayText.h"

#include "psi/FieldTag.h"
#include "wire/GbkText.h"
#include "psi/PsiHexText.h"

namespace {

// The cap on 16-bit characters that WideToGbk unpacks; any further characters are not shown.
constexpr std::size_t kMaxWideCharacters = 64;

// Keeps printable ASCII, doubles a backslash and writes every other byte as \xNN. Bytes from 0x7F
// upward are escaped too, so bytes 0x41 0x0A 0xB0 become "A\x0a\xb0".
std::string Escaped(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\')
      out += c;
    else if (c == '\\')
      out += "\\\\";
    else
      out += FormatLabel("\\x%02x", byte);
  }
  return out;
}

// A backslash counts as a control byte, so a decoded name never holds a bare backslash that
// PsiNameFromDisplay would read as the start of an escape.
bool HasControlBytes(std::string_view raw) {
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') return true;
  }
  return false;
}

// 16-bit characters to the code page 936 byte string they stand for.
std::string WideToGbk(std::string_view raw) {
  std::string gbk;
  // Pairs start after the 0x10/0x11 selector byte, and an odd trailing byte is ignored: 7 bytes
  // give (7 - 1) / 2 = 3 characters.
  const std::size_t count = std::min((raw.size() - 1) / 2, kMaxWideCharacters);
  for (std::size_t i = 0; i < count; ++i) {
    const auto high = static_cast<unsigned char>(raw[1 + 2 * i]);
    const auto low = static_cast<unsigned char>(raw[2 + 2 * i]);
    if (high == 0 && low == 0) break;
    // A zero high byte marks a one-byte character: 0x00 0x41 gives "A", while 0xB0 0xA1 gives both
    // bytes.
    if (high != 0) gbk += char(high);
    gbk += char(low);
  }
  return gbk;
}

}  // namespace

std::string PsiNameForDisplay(std::string_view raw) {
  if (!raw.empty() && (raw[0] == 0x10 || raw[0] == 0x11)) {
    const std::string gbk = WideToGbk(raw);
    if (!HasControlBytes(gbk))
      if (auto text = StrictGbkToUtf8(gbk)) return *text;
    // The fallback escapes the whole raw name, selector included, so it shows as \x10 or \x11
    // first.
    return Escaped(raw);
  }
  if (!HasControlBytes(raw))
    if (auto text = StrictGbkToUtf8(raw)) return *text;
  return Escaped(raw);
}

std::optional<std::string> PsiNameFromDisplay(std::string_view text) {
  std::string out;
  std::string run;
  // Plain characters gather in `run` and are encoded together. An escape flushes them first, so
  // its byte lands in `out` unencoded and in order.
  auto flush = [&]() -> bool {
    if (run.empty()) return true;
    auto gbk = StrictUtf8ToGbk(run);
    if (!gbk) return false;
    out += *gbk;
    run.clear();
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "\\\\" becomes one backslash in the plain text. A backslash that starts no known escape is
    // kept as an ordinary character.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      run += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && IsHexDigit(text[i + 2]) &&
               IsHexDigit(text[i + 3])) {
      if (!flush()) return std::nullopt;
      // "\x8e" appends the byte 0x8E as it stands.
      out += char(HexDigitValue(text[i + 2]) << 4 | HexDigitValue(text[i + 3]));
      i += 3;
    } else {
      run += text[i];
    }
  }
  if (!flush()) return std::nullopt;
  return out;
}

std::string PsiLabelForDisplay(const PsiItem& item) {
  // Group items and non-text fields show their whole label escaped; text fields keep the name and
  // decode only the value.
  if (!item.has(FIELD_TEXT) || !item.isField()) return Escaped(item.label());
  return std::string(item.name()) + ":" + PsiNameForDisplay(item.value());
}
