/*
 * Serialises a table node's field items depth-first into bytes through PsiBitCursor, packing
 * sub-byte fields bit by bit, and stops at the first crc_32 item, where the CRC is appended. A
 * section with a CRC is then checked twice. Its declared section_length must match the byte count.
 * It must also read back into a scratch tree equal to the source, with descriptors compared by
 * their built bytes. Only a section that passes every check is copied to `out`.
 */
#include "psi/PsiSectionBuilder.h"

#include <optional>
#include <vector>

#include "link/Crc32Mpeg2.h"
#include "psi/FieldTag.h"
#include "psi/PsiBitCursor.h"
#include "psi/PsiHexText.h"
#include "psi/PsiSectionReader.h"
#include "psi/PsiTreeMatch.h"

namespace {

enum class LevelEnd { kContinue, kCrcWritten, kRefused };

// Builds a mask of the top `count` bits of a byte: TopBits(3) is 0xE0 and TopBits(0) is 0.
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
  // Moves forward by whole bytes and keeps the current bit offset.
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
    // Counts the bytes the digits fill: a 12-bit field has whole = 1 and r = 4, so count = 2 and
    // it takes 4 digits.
    const std::size_t count = whole + (r > 0 ? 1 : 0);
    if (value.size() > 2 * count) {
      error = Named(item, "the value has more digits than the field");
      return false;
    }
    const std::string padding(2 * count - value.size(), '0');
    // Short values are padded with zeros on the right when MSB-aligned and on the left otherwise.
    // In 12 bits, "abc" becomes "abc0" or "0abc".
    const std::string digits = msbAligned ? std::string(value) + padding : padding + std::string(value);
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
      bytes[i] = std::uint8_t(HexDigitValue(digits[2 * i]) << 4 | HexDigitValue(digits[2 * i + 1]));
    if (!cursor.fits(count)) {
      error = Overflow(item, cursor);
      return false;
    }
    const unsigned k = (r + q) % 8;
    // If the last byte is only partly used, it is shared with the next field. For example, at q =
    // 0 an MSB-aligned 12-bit "abc0" writes 0xAB, puts c in the top 4 bits of the next byte, and
    // leaves the cursor on that byte at bit 4.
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
    // On a partial last byte the cursor stays on that byte, at bit k.
    cursor.advance(partial ? count - 1 : count, k);
    return true;
  }
  if (r > 0) {
    if (value.size() > 2) {
      error = Named(item, "the value has more digits than the field");
      return false;
    }
    // A field under 8 bits: only its low r bits are kept. For example, r = 5 at q = 6 spills over:
    // the mask is 0x3E0, which takes the low 2 bits of this byte and the top 3 bits of the next,
    // and the cursor moves 1 byte to bit 3.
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

bool WriteField(const PsiItem& item, PsiBitCursor& cursor, std::string& error) {
  return item.has(FIELD_TEXT) ? WriteText(item, cursor, error) : WriteHex(item, cursor, error);
}

LevelEnd BuildLevel(const PsiItem& node, PsiBitCursor& cursor, std::size_t& length, std::string& error) {
  for (const auto& child : node.children()) {
    if (child->isField()) {
      // The first crc_32 item ends the whole build, so items after it are not written. The length
      // returned by AppendCrc32 becomes the section length.
      if (child->name().starts_with("crc_32")) {
        if (!cursor.fits(4)) {
          error = Overflow(*child, cursor);
          return LevelEnd::kRefused;
        }
        length = AppendCrc32(cursor.start(), cursor.position());
        return LevelEnd::kCrcWritten;
      }
      if (!WriteField(*child, cursor, error)) return LevelEnd::kRefused;
    }
    // Every child is descended into, fields included, because a descriptor tag item holds its
    // descriptor's fields.
    const LevelEnd end = BuildLevel(*child, cursor, length, error);
    if (end != LevelEnd::kContinue) return end;
  }
  return LevelEnd::kContinue;
}

// The bytes of one descriptor: its tag item and everything under it.
std::optional<std::vector<std::uint8_t>> DescriptorBytes(const PsiItem& tagItem) {
  // Each descriptor is built in its own scratch buffer.
  std::vector<std::uint8_t> buffer(kPsiSectionBufferSize, 0);
  PsiBitCursor cursor(buffer);
  std::string error;
  std::size_t length = 0;
  // The tag field is written first, then its subtree. A CRC found inside a descriptor counts as a
  // failure.
  if (!WriteField(tagItem, cursor, error) || BuildLevel(tagItem, cursor, length, error) != LevelEnd::kContinue)
    return std::nullopt;
  buffer.resize(cursor.position());
  return buffer;
}

bool SameDescriptorBytes(const PsiItem& expected, const PsiItem& actual) {
  const auto a = DescriptorBytes(expected);
  const auto b = DescriptorBytes(actual);
  // Descriptors that cannot be built always compare as different.
  return a && b && *a == *b;
}

// A built section must read back as the tree it came from; otherwise the tree
// shows something other than what would be sent.
std::string ReadBackDifference(const PsiItem& node, const std::uint8_t* bytes, std::size_t length) {
  PsiFieldTree readBack;
  ProgramSummary summary;
  // Reads the bytes into a fresh tree, so the editor's own tree is untouched.
  const auto read = ReadSectionIntoTree(readBack, summary, bytes, length, length);
  if (!read.node || !read.result.shown) {
    std::string why = read.result.diagnostic;
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return "the built section does not read back" + (why.empty() ? std::string() : ": " + why);
  }
  // Descriptors are compared by their bytes rather than item by item.
  if (auto difference = FindTreeDifference(node, *read.node, SameDescriptorBytes))
    return "the built section would read back differently at " + *difference;
  return {};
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
    // The declared length counts the 3 header bytes: section_length 0x00D means 16 bytes.
    const std::size_t declared = (std::size_t(buffer[1] & 0x0F) << 8 | buffer[2]) + 3;
    if (declared != length) {
      result.error = "section_length says " + std::to_string(declared) + " bytes but the tree holds " +
                     std::to_string(length);
      return result;
    }
  }
  // Only a complete section that ends in a CRC is read back and compared.
  if (end == LevelEnd::kCrcWritten) {
    result.error = ReadBackDifference(node, buffer.data(), length);
    if (!result.ok()) return result;
  }
  // `out` is written only when every check has passed; any refusal leaves it untouched.
  std::copy(buffer.begin(), buffer.begin() + std::ptrdiff_t(length), out);
  result.length = length;
  return result;
}
