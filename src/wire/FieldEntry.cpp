#include "wire/FieldEntry.h"

#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The fraction cut to the field's decimals (only where the caller allows it).
// A fraction that is not all digits stays whole, for the parser to refuse.
std::string_view CutDecimals(const WireField& field, std::string_view text) {
  const auto point = text.find('.');
  if (point == std::string_view::npos || text.size() - point - 1 <= field.decimals) return text;
  for (char c : text.substr(point + 1))
    if (c < '0' || c > '9') return text;
  return text.substr(0, point + 1 + field.decimals);
}

// The text as the field's parser should see it: trimmed, and cut to the
// field's decimals where the caller allows it.
std::string_view EntryText(const WireField& field, std::string_view text, ExtraDecimals extra) {
  text = Trimmed(text);
  if (field.format == FieldFormat::kScaled && extra == ExtraDecimals::kCut) text = CutDecimals(field, text);
  return text;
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
  // The field's own strict parser decides the form; the range is not checked here.
  if (field.format == FieldFormat::kList) return !Trimmed(text).empty();  // the list itself decides
  std::uint64_t ignored = 0;
  return bool(ParseFieldNumber(field, EntryText(field, text, extra), ignored));
}

FieldResult ParseFieldEntry(const WireField& field, std::string_view text, std::uint32_t& value,
                            ExtraDecimals extra) {
  std::uint32_t parsed = 0;
  if (!ParseFieldText(field, EntryText(field, text, extra), parsed)) return FieldResult::Refused(RangeRefusalText(field));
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
