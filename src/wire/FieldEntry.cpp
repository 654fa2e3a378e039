#include "wire/FieldEntry.h"

#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllOf(std::string_view text, bool (*pred)(char)) {
  for (char c : text)
    if (!pred(c)) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool HasHexPrefix(std::string_view text) {
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The fraction cut to the field's decimals (only where the caller allows it).
std::string_view CutDecimals(const WireField& field, std::string_view text) {
  const auto point = text.find('.');
  if (point == std::string_view::npos || text.size() - point - 1 <= field.decimals) return text;
  return text.substr(0, point + 1 + field.decimals);
}

bool IsScaledText(const WireField& field, std::string_view text, ExtraDecimals extra) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  if (!AllOf(whole, IsDigit) || !AllOf(fraction, IsDigit)) return false;  // also a second point
  return extra == ExtraDecimals::kCut || fraction.size() <= field.decimals;
}

}  // namespace

std::string RangeRefusalText(const WireField& field) {
  const std::string caption(FieldCaption(field));
  if (field.format == FieldFormat::kList && !field.values.empty())
    return caption + " must be between " + std::string(field.values.front().name) + " and " +
           std::string(field.values.back().name) + ".";
  return caption + " must be between " + FormatFieldValue(field, field.minimum) + " and " +
         FormatFieldValue(field, field.effectiveMaximum()) + ".";
}

bool IsFieldEntryText(const WireField& field, std::string_view text, ExtraDecimals extra) {
  text = Trimmed(text);
  if (text.empty()) return false;
  switch (field.format) {
    case FieldFormat::kDecimal:
    case FieldFormat::kFlags:
      return AllOf(text, IsDigit) || (HasHexPrefix(text) && AllOf(text.substr(2), IsHex));
    case FieldFormat::kHex:
      return AllOf(HasHexPrefix(text) ? text.substr(2) : text, IsHex);
    case FieldFormat::kScaled:
      return IsScaledText(field, text, extra);
    case FieldFormat::kList:
    case FieldFormat::kIpv4:
      return true;  // the list's names or the strict address parser decide
    case FieldFormat::kBytes:
    case FieldFormat::kMac:
    case FieldFormat::kText:
      return false;  // not numbers: typed through their own routines
  }
  return false;
}

FieldResult ParseFieldEntry(const WireField& field, std::string_view text, std::uint32_t& value,
                            ExtraDecimals extra) {
  if (!IsFieldEntryText(field, text, extra)) return FieldResult::Refused(RangeRefusalText(field));
  text = Trimmed(text);
  if (field.format == FieldFormat::kScaled && extra == ExtraDecimals::kCut) text = CutDecimals(field, text);
  std::uint32_t parsed = 0;
  if (!ParseFieldText(field, text, parsed)) return FieldResult::Refused(RangeRefusalText(field));
  value = parsed;
  return FieldResult::Ok();
}

FieldResult CheckFieldEntry(const WireField& field, std::uint64_t value) {
  if (!CheckFieldValue(field, value)) return FieldResult::Refused(RangeRefusalText(field));
  return FieldResult::Ok();
}

FieldResult SetFieldEntry(WireRecord& record, const WireField& field, std::uint64_t value) {
  if (auto check = CheckFieldEntry(field, value); !check) return check;
  return record.Set(field, value);
}

FieldResult ApplyFieldEntry(WireRecord& record, const WireField& field, std::string_view text, ExtraDecimals extra) {
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldEntry(field, text, value, extra); !parsed) return parsed;
  return record.Set(field, value);
}
