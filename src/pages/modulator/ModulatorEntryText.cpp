#include "pages/modulator/ModulatorEntryText.h"

#include <algorithm>

#include "wire/DecimalText.h"
#include "wire/WireRecord.h"
#include "pages/modulator/QamModulatorBlock.h"

namespace {
bool DigitsAndPoints(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}
}  // namespace

int ParseSymbolRateEntry(std::string_view text, std::uint64_t& ksps) {
  if (!DigitsAndPoints(text)) return kSymbolRateBadCharacter;
  // A second point would be joined into the digits and read as a different number.
  if (std::count(text.begin(), text.end(), '.') > 1) return kSymbolRateSecondPoint;
  ksps = ParseThousandths(text);
  return kSymbolRateOk;
}

int ParseQpskAttenuationEntry(std::string_view text, std::uint64_t& tenths) {
  if (!DigitsAndPoints(text)) return kQpskAttenuationBadCharacter;
  std::uint64_t value = std::uint64_t(LeadingNumber(text)) * 10;
  const auto point = text.find('.');
  if (point != std::string_view::npos && LeadingNumber(text.substr(point + 1)) > 0) value += 5;
  tenths = value;
  return kQpskAttenuationOk;
}

FieldResult ApplyFrequencyText(WireRecord& record, std::string_view text) {
  std::uint32_t khz = 0;
  if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return FieldResult::Refused(std::string(kFrequencyErrorMessage));
  return record.Set(QamModulatorBlock::kFrequency, khz);
}

FieldResult ApplySymbolRateText(WireRecord& record, std::string_view text) {
  std::uint64_t ksps = 0;
  switch (ParseSymbolRateEntry(text, ksps)) {
    case kSymbolRateBadCharacter:
      return FieldResult::Refused(std::string(kSymbolRateCharacterMessage));
    case kSymbolRateSecondPoint:
      return FieldResult::Refused(std::string(kSymbolRateSecondPointMessage));
    default:
      return record.Set(QamModulatorBlock::kSymbolRate, ksps);
  }
}

FieldResult ApplyAttenuationText(WireRecord& record, std::string_view text) {
  std::uint64_t tenths = 0;
  switch (ParseAttenuation(text, tenths)) {
    case kAttenuationBadCharacter:
      return FieldResult::Refused(std::string(kAttBadCharacterMessage));
    case kAttenuationBadStep:
      return FieldResult::Refused(std::string(kAttBadStepMessage));
    default:
      return record.Set(*record.layout().FindField(QamModulatorBlock::kAttenuation.name), tenths);
  }
}

FieldResult ApplyQpskAttenuationText(WireRecord& record, std::string_view text) {
  std::uint64_t tenths = 0;
  if (ParseQpskAttenuationEntry(text, tenths) != kQpskAttenuationOk)
    return FieldResult::Refused(std::string(kAttBadCharacterMessage));
  if (tenths > 200) return FieldResult::Refused(std::string(kQpskAttTooHighMessage));
  return record.Set(QamModulatorBlock::kAttenuation, tenths);
}
