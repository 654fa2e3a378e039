/*
 * Walks two field trees side by side, child by child, and reports the path to the first pair that
 * differs, or nothing when they agree. CompareItem checks one pair by kind, name, width and value
 * as the builder writes it (or, for groups, by label without its trailing count) and then recurses
 * through Compare into the children. Compare walks the child lists by position and reports any
 * list that ends before the other. A descriptor whose subtrees differ is still accepted when the
 * caller's byte check says both build to the same bytes.
 */
#include "psi/PsiTreeMatch.h"

#include <algorithm>
#include <cctype>

#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

// The value as the builder reads it: text as its bytes up to the field's
// width, hex digits lower-cased, without leading zeros unless the digits fill
// the field from the top.
std::string ComparableValue(const PsiItem& item) {
  if (item.has(FIELD_TEXT)) {
    // A 24-bit text field compares as exactly 3 bytes: "ABCD" becomes "ABC", and "A" becomes "A"
    // followed by two NUL bytes.
    std::string bytes(item.value().substr(0, item.width() / 8));
    bytes.resize(item.width() / 8, '\0');
    return bytes;
  }
  std::string digits = Lower(TrimHexValue(item.value()));
  if (item.has(FIELD_MSB_ALIGNED)) {
    // Fields filled from the top are padded at the end to whole bytes: a 12-bit field rounds up to
    // 4 digits, so "ab" becomes "ab00".
    const std::size_t full = 2 * ((item.width() + 7) / 8);
    if (digits.size() < full) digits.append(full - digits.size(), '0');
    return digits;
  }
  // Other values lose their leading zeros, so "00A1" and "a1" compare equal, and any all-zero
  // value becomes empty.
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// Strips trailing digits and then spaces, so "programs 3" and "programs " both become "programs".
std::string_view WithoutTrailingCount(std::string_view label) {
  while (!label.empty() && std::isdigit(static_cast<unsigned char>(label.back()))) label.remove_suffix(1);
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

bool IsDescriptor(const PsiItem& item) { return item.isField() && item.name().starts_with("descriptor_tag"); }

std::optional<std::string> Compare(const PsiItem& expected, const PsiItem& actual,
                                   const PsiDescriptorBytesMatch& sameDescriptorBytes);

std::optional<std::string> CompareItem(const PsiItem& expected, const PsiItem& actual,
                                       const PsiDescriptorBytesMatch& sameDescriptorBytes) {
  const std::string here(expected.isField() ? expected.name() : std::string_view(expected.label()));
  if (expected.isField() != actual.isField()) return here;
  if (expected.isField()) {
    // The CRC is computed afresh on every build; the tree's is the received one.
    const bool computed = expected.name().starts_with("crc_32");
    const bool sameField = expected.name() == actual.name() && expected.width() == actual.width() &&
                           (computed || ComparableValue(expected) == ComparableValue(actual));
    if (!sameField) return here;
  } else if (WithoutTrailingCount(expected.label()) != WithoutTrailingCount(actual.label())) {
    return here;
  }
  auto below = Compare(expected, actual, sameDescriptorBytes);
  // A differing descriptor is accepted only when the caller's check says both build to the same
  // bytes; that check runs only once a difference below has been found.
  if (below && IsDescriptor(expected) && sameDescriptorBytes(expected, actual)) return std::nullopt;
  if (below) return here + " > " + *below;
  return std::nullopt;
}

std::optional<std::string> Compare(const PsiItem& expected, const PsiItem& actual,
                                   const PsiDescriptorBytesMatch& sameDescriptorBytes) {
  const std::size_t common = std::min(expected.childCount(), actual.childCount());
  for (std::size_t i = 0; i < common; ++i)
    if (auto difference = CompareItem(expected.child(i), actual.child(i), sameDescriptorBytes)) return difference;
  // Children are matched by position, so a surplus on either side reports the first extra child.
  if (expected.childCount() > common)
    return std::string(expected.child(common).label()) + " (missing when read back)";
  if (actual.childCount() > common) return std::string(actual.child(common).label()) + " (only when read back)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindTreeDifference(const PsiItem& expected, const PsiItem& actual,
                                              const PsiDescriptorBytesMatch& sameDescriptorBytes) {
  return Compare(expected, actual, sameDescriptorBytes);
}
