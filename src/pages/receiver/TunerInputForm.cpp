/*
 * Converts between a tuner-input record and the form of the tuner page, for whichever layout
 * TunerInputs reports tuners for. Reading formats every tuner row and, when the record has the
 * extension, its IP address, port and MAC. Writing works on a copy of the last read record in
 * three steps: it applies every row, refuses a tuner whose required numbers ended up zero, and
 * then applies the extension. TunerInputs::EncodeWrite produces the bytes. Any refusal ends the
 * write with no bytes.
 */
#include "pages/receiver/TunerInputForm.h"

#include "pages/receiver/TunerInputs.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldText.h"

namespace {

namespace R = TunerInputRecord;

std::string Scaled(const WireField& field, std::uint32_t value) { return FormatFieldValue(field, value); }

// The tuner number counts from 1; for example, index 2 gives "Tuner 3: ...".
FieldResult TunerRefusal(std::size_t index, const std::string& text) {
  return FieldResult::Refused("Tuner " + std::to_string(index + 1) + ": " + text);
}

// Typed MHz or MS/s into one tuner's field; fraction digits past the third are
// cut as the pages always did, anything that is not a number is refused.
FieldResult ApplyNumber(WireRecord& record, std::size_t index, const WireField& field, const std::string& text,
                        bool frequencyRule) {
  // This check only validates the frequency; khz is discarded, and the stored value comes from
  // ParseFieldEntry below.
  if (frequencyRule && IsFieldEntryText(field, text)) {
    std::uint32_t khz = 0;
    if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return TunerRefusal(index, std::string(kFrequencyErrorMessage));
  }
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldEntry(field, text, value); !parsed)
    return TunerRefusal(index, parsed.message);
  return record.SetElement(TunerInputs::Tuners(record.layout()), index, field, value);
}

// An unset choice leaves the tuner's byte as read.
FieldResult ApplyChoice(WireRecord& record, std::size_t index, const WireField& field,
                        const std::optional<std::uint32_t>& value) {
  if (!value) return FieldResult::Ok();
  return record.SetElement(TunerInputs::Tuners(record.layout()), index, field, *value);
}

// Fields are applied in the order LNB, frequency, symbol rate, polarisation, tone and DiSEqC, then
// switch. Columns that are off are skipped and keep their read values. Blank fields are not
// checked here; BuildTunerWrite catches them afterwards by their zero value.
FieldResult ApplyRow(WireRecord& record, std::size_t index, const TunerRowText& row, const TunerColumns& columns) {
  FieldResult result;
  if (columns.lnb && !(result = ApplyNumber(record, index, R::kLnbFrequency, row.lnbFrequency, false))) return result;
  if (!(result = ApplyNumber(record, index, R::kFrequency, row.frequency, true))) return result;
  if (!(result = ApplyNumber(record, index, R::kSymbolRate, row.symbolRate, false))) return result;
  if (!(result = ApplyChoice(record, index, R::kPolarisation, row.polarisation))) return result;
  if (columns.toneAndDiseqc) {
    if (!(result = ApplyChoice(record, index, R::kTone, row.tone))) return result;
    if (!(result = ApplyChoice(record, index, R::kDiseqc, row.diseqc))) return result;
  }
  if (columns.disable && !(result = ApplyChoice(record, index, R::kSwitch, row.disable))) return result;
  return FieldResult::Ok();
}

// If the layout lacks any of the three extension fields, nothing is applied and the result is Ok.
// A form with no address is refused with the address field's range text. The address is set before
// the port and the MAC, but a later refusal discards the whole copy.
FieldResult ApplyExtension(WireRecord& record, const TunerInputForm& form) {
  const WireLayout& layout = record.layout();
  const WireField* address = TunerInputs::ExtensionField(layout, TunerInputs::kIpAddress);
  const WireField* port = TunerInputs::ExtensionField(layout, TunerInputs::kPort);
  const WireField* mac = TunerInputs::ExtensionField(layout, TunerInputs::kMac);
  if (!address || !port || !mac) return FieldResult::Ok();
  if (!form.ipAddress) return FieldResult::Refused(RangeRefusalText(*address));
  if (auto result = record.SetBytes(*address, *form.ipAddress); !result) return result;
  if (auto result = ApplyFieldEntry(record, *port, form.port); !result) return result;
  std::vector<std::uint8_t> bytes;
  if (auto result = ParseFieldBytes(*mac, form.mac, bytes); !result) return result;
  return record.SetBytes(*mac, bytes);
}

}  // namespace

// Eight-tuner layouts get one fixed text. Sixteen-tuner layouts name the tuner counted from 1, the
// count, and the count times R::kSize. For example, index 4 with count 16 gives "5 parameter is
// empty(16, 16·kSize)!".
std::string EmptyTunerText(bool sixteenTuners, std::size_t tunerIndex, std::size_t tunerCount) {
  if (!sixteenTuners) return "parameter can not empty!";
  return std::to_string(tunerIndex + 1) + " parameter is empty(" + std::to_string(tunerCount) + "," +
         std::to_string(tunerCount * R::kSize) + ")!";
}

// The form counts as sixteen-tuner when the tuner array's capacity is 16. The address is taken
// from the first four bytes of the field, and the port is shown as decimal text.
TunerInputForm TunerFormFromRecord(const WireRecord& record, const TunerColumns& columns) {
  TunerInputForm form;
  form.columns = columns;
  const WireRecordArray& tuners = TunerInputs::Tuners(record.layout());
  form.sixteenTuners = tuners.maxCount == 16;
  for (std::size_t i = 0; i < record.ElementCount(tuners); ++i) {
    const auto get = [&](const WireField& f) { return record.GetElement(tuners, i, f); };
    form.rows.push_back({Scaled(R::kLnbFrequency, get(R::kLnbFrequency)), Scaled(R::kFrequency, get(R::kFrequency)),
                         Scaled(R::kSymbolRate, get(R::kSymbolRate)), get(R::kPolarisation), get(R::kTone),
                         get(R::kDiseqc), get(R::kSwitch)});
  }
  if (TunerInputs::HasExtension(record)) {
    const WireLayout& layout = record.layout();
    const auto address = record.GetBytes(*TunerInputs::ExtensionField(layout, TunerInputs::kIpAddress));
    form.ipAddress = std::array<std::uint8_t, 4>{address[0], address[1], address[2], address[3]};
    form.port = std::to_string(record.Get(*TunerInputs::ExtensionField(layout, TunerInputs::kPort)));
    const WireField& mac = *TunerInputs::ExtensionField(layout, TunerInputs::kMac);
    form.mac = FormatFieldBytes(mac, record.GetBytes(mac));
  }
  return form;
}

// Row application finishes before any zero check, so the check sees the values as they will be
// sent. The count in the refusal text is the number of rows applied, which is the smaller of the
// form's rows and the record's tuners.
TunerWriteOutcome BuildTunerWrite(const TunerInputForm& form, const WireRecord& lastRead) {
  WireRecord record = lastRead;
  const WireRecordArray& tuners = TunerInputs::Tuners(record.layout());
  const std::size_t count = std::min(form.rows.size(), record.ElementCount(tuners));
  for (std::size_t i = 0; i < count; ++i)
    if (auto result = ApplyRow(record, i, form.rows[i], form.columns); !result) return {result, {}};
  // A frequency or symbol rate of 0 is refused as empty, whether it was typed as 0 or came back
  // unchanged.
  for (std::size_t i = 0; i < count; ++i) {
    const auto get = [&](const WireField& f) { return record.GetElement(tuners, i, f); };
    // A hidden LNB column is not the operator's to fill: it goes back as read.
    if ((form.columns.lnb && get(R::kLnbFrequency) == 0) || get(R::kFrequency) == 0 || get(R::kSymbolRate) == 0)
      return {FieldResult::Refused(EmptyTunerText(form.sixteenTuners, i, count)), {}};
  }
  // The extension is applied only after all tuner rows have passed, so a tuner refusal is reported
  // before any address, port or MAC error.
  if (TunerInputs::HasExtension(record))
    if (auto result = ApplyExtension(record, form); !result) return {result, {}};
  return {FieldResult::Ok(), TunerInputs::EncodeWrite(record)};
}
