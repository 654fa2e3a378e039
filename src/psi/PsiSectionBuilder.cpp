#include "psi/PsiSectionBuilder.h"

#include <vector>

#include "link/Crc32Mpeg2.h"
#include "psi/FieldTag.h"
#include "psi/PsiBitCursor.h"
#include "psi/PsiHexText.h"

namespace {

enum class LevelEnd { kContinue, kCrcWritten, kRefused };

constexpr std::uint8_t TopBits(unsigned count) { return std::uint8_t(0xFF00u >> count); }

std::string Named(const PsiItem& item, const std::string& what) {
  return std::string(item.name()) + ": " + what;
}

std::string Overflow(const PsiItem& item, const PsiBitCursor& cursor) {
  return "the section would exceed its " + std::to_string(cursor.capacity()) + "-byte buffer at " +
         std::string(item.name());
}

bool WriteText(const PsiItem& item, PsiBitCursor& cursor, std::string& error) {
  // The characters are the bytes; leading spaces belong to the name. A value
  // shorter than its width is padded with zero bytes, never read past.
  const std::string_view value = item.value();
  const std::size_t bytes = item.width() / 8;
  if (!cursor.fits(bytes)) {
    error = Overflow(item, cursor);
    return false;
  }
  for (std::size_t i = 0; i < bytes; ++i) *cursor.at(i) = i < value.size() ? std::uint8_t(value[i]) : 0;
  cursor.advance(bytes, cursor.bitOffset());
  return true;
}

bool WriteHex(const PsiItem& item, PsiBitCursor& cursor, std::string& error) {
  const std::string_view value = TrimHexValue(item.value());
  const unsigned w = item.width();
  const std::size_t whole = w / 8;
  const unsigned r = w % 8;
  const unsigned q = cursor.bitOffset();
  const bool msbAligned = item.has(FIELD_MSB_ALIGNED);
  if (!IsHexText(value)) {
    error = Named(item, "the value is not hexadecimal");
    return false;
  }
  if (whole > 0) {
    const std::size_t count = whole + (r > 0 ? 1 : 0);
    if (value.size() > 2 * count) {
      error = Named(item, "the value has more digits than the field");
      return false;
    }
    const std::string padding(2 * count - value.size(), '0');
    const std::string digits = msbAligned ? std::string(value) + padding : padding + std::string(value);
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
      bytes[i] = std::uint8_t(HexDigitValue(digits[2 * i]) << 4 | HexDigitValue(digits[2 * i + 1]));
    if (!cursor.fits(count)) {
      error = Overflow(item, cursor);
      return false;
    }
    const unsigned k = (r + q) % 8;
    const bool partial = r > 0 && r + q != 8;
    cursor.merge(0, std::uint8_t(~TopBits(q)), bytes[0]);
    for (std::size_t i = 1; i < count; ++i) {
      if (partial && i == count - 1) {
        const std::uint8_t top = msbAligned ? bytes[i] : std::uint8_t(bytes[i] << (8 - k));
        cursor.merge(i, TopBits(k), top);
      } else {
        *cursor.at(i) = bytes[i];
      }
    }
    cursor.advance(partial ? count - 1 : count, k);
    return true;
  }
  if (r > 0) {
    if (value.size() > 2) {
      error = Named(item, "the value has more digits than the field");
      return false;
    }
    const auto number = value.empty() ? 0 : *ParseHexNumber(value);
    const unsigned bits = unsigned(number) & ((1u << r) - 1);
    const bool spills = q + r > 8;
    if (!cursor.fits(spills ? 2 : 1)) {
      error = Overflow(item, cursor);
      return false;
    }
    // The field's bits placed at offset q of a 16-bit window over this byte and the next.
    const unsigned window = bits << (16 - q - r);
    const unsigned mask = ((1u << r) - 1) << (16 - q - r);
    cursor.merge(0, std::uint8_t(mask >> 8), std::uint8_t(window >> 8));
    if (spills) cursor.merge(1, std::uint8_t(mask), std::uint8_t(window));
    cursor.advance(q + r >= 8 ? 1 : 0, (q + r) % 8);
  }
  return true;
}

LevelEnd BuildLevel(const PsiItem& node, PsiBitCursor& cursor, std::size_t& length, std::string& error) {
  for (const auto& child : node.children()) {
    if (child->isField()) {
      if (child->name().starts_with("crc_32")) {
        if (!cursor.fits(4)) {
          error = Overflow(*child, cursor);
          return LevelEnd::kRefused;
        }
        length = AppendCrc32(cursor.start(), cursor.position());
        return LevelEnd::kCrcWritten;
      }
      const bool written =
          child->has(FIELD_TEXT) ? WriteText(*child, cursor, error) : WriteHex(*child, cursor, error);
      if (!written) return LevelEnd::kRefused;
    }
    const LevelEnd end = BuildLevel(*child, cursor, length, error);
    if (end != LevelEnd::kContinue) return end;
  }
  return LevelEnd::kContinue;
}

}  // namespace

PsiBuildResult BuildSectionFromTree(const PsiItem& node, std::uint8_t* out, std::size_t capacity) {
  PsiBuildResult result;
  std::vector<std::uint8_t> buffer(capacity, 0);
  PsiBitCursor cursor(buffer);
  std::size_t length = 0;
  const LevelEnd end = BuildLevel(node, cursor, length, result.error);
  if (end == LevelEnd::kRefused) {
    return result;
  }
  if (end == LevelEnd::kContinue) length = cursor.position();
  if (end == LevelEnd::kCrcWritten && length >= 3) {
    const std::size_t declared = (std::size_t(buffer[1] & 0x0F) << 8 | buffer[2]) + 3;
    if (declared != length) {
      result.error = "section_length says " + std::to_string(declared) + " bytes but the tree holds " +
                     std::to_string(length);
      return result;
    }
  }
  std::copy(buffer.begin(), buffer.begin() + std::ptrdiff_t(length), out);
  result.length = length;
  return result;
}
