/*
 * Implements the shared entry rules: each Apply helper first runs its page-specific check and
 * returns a refusal with that check's message, then passes the text to the FieldEntry step, which
 * validates and writes the field.
 */
#include "pages/modulator/ModulatorEntryText.h"

#include <algorithm>

#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace {

// Empty text passes and is left to the later checks.
bool DigitsAndPoints(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

FieldResult Refused(std::string_view message) { return FieldResult::Refused(std::string(message)); }

}  // namespace

// Looks the field up by name in the record's layout, falling back to the given field.
const WireField& LayoutField(const WireRecord& record, const WireField& field) {
  const WireField* own = record.layout().FindField(field.name);
  return own ? *own : field;
}

FieldResult ApplyFrequencyText(WireRecord& record, const WireField& field, std::string_view text) {
  // The range form is checked before the kHz parse; only the parse's status is used, and the value
  // comes from ApplyFieldEntry.
  if (!IsFieldEntryText(field, text)) return Refused(RangeRefusalText(field));
  std::uint32_t khz = 0;
  if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return Refused(kFrequencyErrorMessage);
  return ApplyFieldEntry(record, field, text);
}

FieldResult ApplySymbolRateText(WireRecord& record, const WireField& field, std::string_view text) {
  if (!DigitsAndPoints(text)) return Refused(kSymbolRateCharacterMessage);
  return ApplyFieldEntry(record, field, text);
}

FieldResult ApplyAttenuationText(WireRecord& record, const WireField& field, std::string_view text) {
  std::uint64_t tenths = 0;
  // Only a bad character or a bad step refuses; every other outcome goes on to the field entry.
  switch (ParseAttenuation(text, tenths)) {
    case kAttenuationBadCharacter: return Refused(kAttBadCharacterMessage);
    case kAttenuationBadStep: return Refused(kAttBadStepMessage);
    default: break;
  }
  return ApplyFieldEntry(record, field, text);
}

FieldResult ApplyQpskAttenuationText(WireRecord& record, const WireField& field, std::string_view text) {
  if (!DigitsAndPoints(text)) return Refused(kAttBadCharacterMessage);
  if (!IsFieldEntryText(field, text)) return Refused(RangeRefusalText(field));
  // For "3.7": 3 × 10 = 30, then 5 is added for the non-zero 7, giving 35; "3.0" stays 30.
  std::uint64_t tenths = std::uint64_t(LeadingNumber(text)) * 10;
  const auto point = text.find('.');
  if (point != std::string_view::npos && LeadingNumber(text.substr(point + 1)) > 0) tenths += 5;
  // 200 tenths is 20 dB, so "20.5" (205) is refused and "20" passes.
  if (tenths > 200) return Refused(kQpskAttTooHighMessage);
  return SetFieldEntry(record, field, tenths);
}
