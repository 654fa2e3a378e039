/*
 * Converts between the multi-standard tuner block and the rows of the IP gateways' tuner page.
 * Reading formats each counted tuner's fields into a row. Writing starts from a copy of the last
 * read record and applies the rows one after another. It stops at the first refused field and
 * encodes the record only when every row went through. The standard picked in a row decides which
 * of its fields are written.
 */
#include "pages/receiver/MultiTunerForm.h"

#include <algorithm>

#include "pages/receiver/MultiStandardTuners.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldText.h"

namespace {

namespace R = TunerInputRecord;
namespace M = MultiStandardTuners;

// The head byte is capped at 16, so a larger count never indexes past the sixteen records.
std::size_t TunerCount(const WireRecord& record) {
  return std::min<std::size_t>(record.Get(M::kTunerCount), M::kMaxTuners);
}

// These flags mark which optional fields a standard writes; the frequency is written for every
// standard.
struct Uses {
  bool lnb = false, symbol = false, polarisation = false, modulation = false, bandwidth = false;
};

// No standard selected counts as satellite. Any value other than 0 or 1, known or not, gets the
// terrestrial set, which is bandwidth only.
Uses UsesOf(const std::optional<std::uint32_t>& standard) {
  switch (standard.value_or(M::kSatellite)) {
    case M::kSatellite: return {true, true, true, false, false};
    case M::kCable: return {false, true, false, true, false};
    default: return {false, false, false, false, true};
  }
}

// Text that is empty or all spaces is refused. The number in the message is 1 for indexes 0-7 and
// 2 for the rest. The frequency parse only checks validity: khz is thrown away and the stored
// value comes from ParseFieldEntry. Parse failures name the tuner counted from 1.
FieldResult ApplyText(WireRecord& record, std::size_t index, const WireField& field, const std::string& text,
                      bool frequencyRule) {
  const auto empty = text.find_first_not_of(' ') == std::string::npos;
  if (empty)
    return FieldResult::Refused("parameter can not empty " + std::to_string(index < 8 ? 1 : 2) + "!");
  if (frequencyRule && IsFieldEntryText(field, text)) {
    std::uint32_t khz = 0;
    if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return FieldResult::Refused(std::string(kFrequencyErrorMessage));
  }
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldEntry(field, text, value); !parsed)
    return FieldResult::Refused("Tuner " + std::to_string(index + 1) + ": " + parsed.message);
  return record.SetElement(M::Tuners(), index, field, value);
}

// A choice left unset keeps the byte as read.
FieldResult ApplyChoice(WireRecord& record, std::size_t index, const WireField& field,
                        const std::optional<std::uint32_t>& value) {
  return value ? record.SetElement(M::Tuners(), index, field, *value) : FieldResult::Ok();
}

// The fields used are taken from the row's chosen standard, not from the standard stored in the
// record. The standard is written first, then the frequency, then the standard's own fields, and
// the first refusal is returned at once.
FieldResult ApplyRow(WireRecord& record, std::size_t i, const MultiTunerRow& row) {
  const Uses uses = UsesOf(row.standard);
  FieldResult r;
  if (!(r = ApplyChoice(record, i, M::kStandard, row.standard))) return r;
  if (!(r = ApplyText(record, i, R::kFrequency, row.tuner.frequency, true))) return r;
  if (uses.lnb && !(r = ApplyText(record, i, R::kLnbFrequency, row.tuner.lnbFrequency, false))) return r;
  if (uses.symbol && !(r = ApplyText(record, i, R::kSymbolRate, row.tuner.symbolRate, false))) return r;
  if (uses.polarisation && !(r = ApplyChoice(record, i, R::kPolarisation, row.tuner.polarisation))) return r;
  if (uses.modulation && !(r = ApplyChoice(record, i, M::kModulation, row.modulation))) return r;
  if (uses.bandwidth && !(r = ApplyChoice(record, i, M::kBandwidth, row.bandwidth))) return r;
  return FieldResult::Ok();
}

}  // namespace

// Only tuners within the head count get a row. Numeric fields are formatted as text; the standard,
// polarisation, modulation and bandwidth stay raw values.
std::vector<MultiTunerRow> MultiTunerRowsFromRecord(const WireRecord& record) {
  std::vector<MultiTunerRow> rows;
  for (std::size_t i = 0; i < TunerCount(record); ++i) {
    const auto get = [&](const WireField& f) { return record.GetElement(M::Tuners(), i, f); };
    MultiTunerRow row;
    row.standard = get(M::kStandard);
    row.tuner.frequency = FormatFieldValue(R::kFrequency, get(R::kFrequency));
    row.tuner.lnbFrequency = FormatFieldValue(R::kLnbFrequency, get(R::kLnbFrequency));
    row.tuner.symbolRate = FormatFieldValue(R::kSymbolRate, get(R::kSymbolRate));
    row.tuner.polarisation = get(R::kPolarisation);
    row.modulation = get(M::kModulation);
    row.bandwidth = get(M::kBandwidth);
    rows.push_back(row);
  }
  return rows;
}

// Rows past the head count are ignored. Tuners with no row go back exactly as read. On a refusal,
// the result carries no bytes, and lastRead itself is never changed.
TunerWriteOutcome BuildMultiTunerWrite(const std::vector<MultiTunerRow>& rows, const WireRecord& lastRead) {
  WireRecord record = lastRead;
  const std::size_t count = std::min(rows.size(), TunerCount(record));
  for (std::size_t i = 0; i < count; ++i)
    if (auto result = ApplyRow(record, i, rows[i]); !result) return {result, {}};
  return {FieldResult::Ok(), record.Encode()};
}
