/*
 * Checks a value typed into one editable field item and writes it into the item's label.
 * Fixed-width hex values are checked against the field's bit width. Text and variable hex values
 * may change the byte count; they collect every affected length field in a PsiLengthPlan, which is
 * checked before anything is written, so a refused edit leaves the tree unchanged.
 */
#include "psi/PsiFieldEdit.h"

#include <string>

#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"
#include "psi/PsiLengthPlan.h"

namespace {

std::string_view DropLeadingSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// A fixed-width hex value must name only bits the field has.
PsiEditResult CheckFixedHex(const PsiItem& item, std::string_view value) {
  const unsigned width = item.width();
  // The digit count must match the width exactly: a 13-bit field takes (13 + 3) / 4 = 4 digits.
  if (value.size() != (width + 3) / 4) return PsiEditResult::Refused(kValueLengthInvalid);
  if (!IsHexText(value)) return PsiEditResult::Refused(kValueNotHex);
  // More than 16 digits cannot be held in 64 bits, so only the digit count and hex check apply.
  if (value.size() > 16) return PsiEditResult::Applied();
  const std::uint64_t number = *ParseHexNumber(value);
  // For example, a 13-bit field written with 4 digits has 16 - 13 = 3 spare bits.
  const unsigned spareBits = unsigned(value.size()) * 4 - width;
  const std::string name(item.name());
  if (item.has(FIELD_MSB_ALIGNED)) {
    // An MSB-aligned value fills from the top, so its low spare bits must be zero: for 13 bits
    // "fff8" passes and "fff9" is refused.
    if (spareBits > 0 && (number & ((std::uint64_t(1) << spareBits) - 1)) != 0)
      return PsiEditResult::Refused(
          FormatLabel("The value is too wide: the last %u bits of %s must be 0!", spareBits, name.c_str()));
  } else if (width < 64 && number >> width != 0) {
    // A right-aligned value must be below 2^width; 13 bits allow 0 to 1fff. A 64-bit field skips
    // the check because the shift would overflow.
    return PsiEditResult::Refused(FormatLabel("The value is too large: %s holds 0 to %llx!", name.c_str(),
                                              static_cast<unsigned long long>((std::uint64_t(1) << width) - 1)));
  }
  return PsiEditResult::Applied();
}

// Scans the earlier siblings from nearest to farthest and returns the closest one flagged as a
// length.
PsiItem* NearestLengthBefore(const PsiItem& item) {
  const PsiItem* parent = item.parent();
  if (!parent) return nullptr;
  for (std::size_t i = item.indexInParent(); i-- > 0;)
    if (parent->child(i).has(FIELD_LENGTH)) return &parent->child(i);
  return nullptr;
}

}  // namespace

PsiEditResult ApplyFieldEdit(PsiItem& item, std::string_view typed) {
  // The default result is kNotEditable.
  if (!item.has(FIELD_EDITABLE) || item.label().find(':') == std::string::npos) return {};
  const bool text = item.has(FIELD_TEXT);
  const bool variableHex = !text && item.has(FIELD_HEX_DATA);
  std::string_view value = typed;
  std::size_t newSize = 0;
  std::size_t oldSize = 0;
  if (text) {
    newSize = value.size();
    oldSize = item.value().size();
  } else if (variableHex) {
    value = TrimHexValue(value);
    // An odd last digit is dropped: "abc" is stored as "ab", one byte.
    if (value.size() % 2 != 0) value.remove_suffix(1);
    if (!IsHexText(value)) return PsiEditResult::Refused(kValueNotHex);
    newSize = value.size() / 2;
    oldSize = TrimHexValue(item.value()).size() / 2;
  } else {
    value = DropLeadingSpaces(value);
    // "0x" is removed only when a digit follows, matching TrimHexValue.
    if (value.size() >= 3 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
    const PsiEditResult checked = CheckFixedHex(item, value);
    if (!checked.applied()) return checked;
  }

  const bool resized = (text || variableHex) && newSize != oldSize;
  PsiLengthPlan plan;
  if (resized) {
    // The new bit width must fit the width bits of the tag.
    if (newSize * 8 > kFieldWidthMask) return PsiEditResult::Refused(kValueLengthInvalid);
    const auto grown = std::int64_t(newSize);
    const auto shrunk = std::int64_t(oldSize);
    if (PsiItem* length = NearestLengthBefore(item)) {
      // A length directly before the value counts only that value, so it is set to the new size. A
      // farther length also counts other fields, so it moves by the difference: from 3 to 5 bytes
      // sets an adjacent length to 5, or adds 2 to a farther one.
      if (length == item.previousSibling())
        plan.Set(*length, grown);
      else
        plan.Add(*length, grown - shrunk);
    }
    plan.AddAdjustments(item.parent(), grown, shrunk);
    std::string error;
    if (!plan.Check(error)) return PsiEditResult::Refused("The value is too long: " + error + "!");
  }
  // Nothing is written until the plan has passed its check.
  item.setValue(value);
  if (resized) {
    // The width follows the new byte count, so the section builder writes every byte.
    item.setTag(WithFieldWidth(item.tag(), unsigned(8 * newSize)));
    plan.Apply();
  }
  return PsiEditResult::Applied();
}
