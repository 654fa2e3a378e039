/*
 * Checks operator-typed text and values against a WireField and writes accepted values into a
 * WireRecord. Every refusal, from parsing or from range, carries the text that RangeRefusalText
 * builds.
 */
#include "wire/FieldEntry.h"

#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace {

// Strips only spaces and tabs from both ends, so "  12\t" reads as "12", while a newline stays.
std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}


}  // namespace

std::string RangeRefusalText(const WireField& field) {
  const std::string caption(FieldCaption(field));
  if (field.format == FieldFormat::kList && !field.values.empty())
    return caption + " must be between " + std::string(field.values.front().name) + " and " +
           std::string(field.values.back().name) + ".";
  // For a one-byte field left at the default maximum, effectiveMaximum() caps 0xFFFFFFFF to 255,
  // which FormatFieldValue then renders.
  return caption + " must be between " + FormatFieldValue(field, field.minimum) + " and " +
         FormatFieldValue(field, field.effectiveMaximum()) + ".";
}

bool IsFieldEntryText(const WireField& field, std::string_view text) {
  // The field's own strict parser decides the form; the range is not checked here.
  if (field.format == FieldFormat::kList) return !Trimmed(text).empty();  // the list itself decides
  // The parsed value lands in a throwaway, since only the form of the text matters here.
  std::uint64_t ignored = 0;
  return bool(ParseFieldNumber(field, Trimmed(text), ignored));
}

FieldResult ParseFieldEntry(const WireField& field, std::string_view text, std::uint32_t& value) {
  std::uint32_t parsed = 0;
  // Whatever ParseFieldText refuses gets the range wording, and `value` is written only after
  // success.
  if (!ParseFieldText(field, Trimmed(text), parsed)) return FieldResult::Refused(RangeRefusalText(field));
  value = parsed;
  return FieldResult::Ok();
}

FieldResult CheckFieldEntry(const WireField& field, std::uint64_t value) {
  if (!CheckFieldValue(field, value)) return FieldResult::Refused(RangeRefusalText(field));
  return FieldResult::Ok();
}

FieldResult SetFieldEntry(WireRecord& record, const WireField& field, std::uint64_t value) {
  // The range check returns before record.Set, so an out-of-range value never reaches the record.
  if (auto check = CheckFieldEntry(field, value); !check) return check;
  return record.Set(field, value);
}

FieldResult ApplyFieldEntry(WireRecord& record, const WireField& field, std::string_view text) {
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldEntry(field, text, value); !parsed) return parsed;
  return record.Set(field, value);
}
