/*
 * Moves the CI source settings between a WireRecord and the editable strings and choices of
 * CiSourceForm. CiSourceFormFromRecord fills the form from the last read record. The two builders
 * start from a copy of that record, apply the form's entries in a fixed order, and return either
 * the first refusal with no bytes or the bytes from CiSource::EncodeWrite. Fields are found by
 * name, so the same code serves the 0x70 layout and the four-channel channel layout.
 */
#include "pages/receiver/CiSourceForm.h"

#include "pages/receiver/CiSource.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldText.h"

namespace {

namespace C = CiSource;

// The source's fields wherever the record's layout puts them.
const WireField& F(const WireRecord& record, const WireField& field) { return C::FieldIn(record.layout(), field); }

// frequencyRule is passed only for the frequency. When IsFieldEntryText accepts its text,
// ParseFrequencyKhz must also accept it, or the edit is refused with the frequency message before
// anything is written. The parsed kHz value itself is discarded.
FieldResult ApplyText(WireRecord& record, const WireField& field, const std::string& text, bool frequencyRule) {
  if (frequencyRule && IsFieldEntryText(field, text)) {
    std::uint32_t khz = 0;
    if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return FieldResult::Refused(std::string(kFrequencyErrorMessage));
  }
  return ApplyFieldEntry(record, field, text);
}

// An absent choice leaves the byte as read and counts as success.
FieldResult ApplyChoice(WireRecord& record, const WireField& field, const std::optional<std::uint32_t>& value) {
  return value ? record.Set(field, *value) : FieldResult::Ok();
}

// Non-tuner types change nothing. Frequency and mode are applied for every tuner type, symbol rate
// for satellite and cable, LNB and DiSEqC for satellite only, and option for satellite and
// terrestrial. The first refusal stops the rest, and the caller's copy then goes unused.
FieldResult ApplyTuner(WireRecord& record, const CiSourceForm& form) {
  const auto type = record.Get(F(record, C::kInputType));
  if (!C::IsTunerType(type)) return FieldResult::Ok();
  FieldResult r;
  if (!(r = ApplyText(record, F(record, C::kFrequency), form.frequency, true))) return r;
  if (type != C::kTerrestrial && !(r = ApplyText(record, F(record, C::kSymbolRate), form.symbolRate, false))) return r;
  if (type == C::kSatellite) {
    if (!(r = ApplyText(record, F(record, C::kLnbFrequency), form.lnbFrequency, false))) return r;
    if (!(r = ApplyChoice(record, F(record, C::kDiseqc), form.diseqc))) return r;
  }
  if (!(r = ApplyChoice(record, F(record, C::kMode), form.mode))) return r;
  if (type != C::kCable && !(r = ApplyChoice(record, F(record, C::kOption), form.option))) return r;
  return FieldResult::Ok();
}

// Each byte is written in decimal without leading zeros, joined by dots.
std::string Dotted(const std::array<std::uint8_t, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

}  // namespace

CiSourceForm CiSourceFormFromRecord(const WireRecord& source) {
  CiSourceForm form;
  // The values are formatted with the unshifted field descriptors, since only their format,
  // decimals and unit matter here; the position comes from F.
  form.frequency = FormatFieldValue(C::kFrequency, source.Get(F(source, C::kFrequency)));
  form.lnbFrequency = FormatFieldValue(C::kLnbFrequency, source.Get(F(source, C::kLnbFrequency)));
  form.symbolRate = FormatFieldValue(C::kSymbolRate, source.Get(F(source, C::kSymbolRate)));
  form.mode = source.Get(F(source, C::kMode));
  form.option = source.Get(F(source, C::kOption));
  form.diseqc = source.Get(F(source, C::kDiseqc));
  const auto ip = source.GetBytes(F(source, C::kInputIp));
  form.inputIp = std::array<std::uint8_t, 4>{ip[0], ip[1], ip[2], ip[3]};
  form.inputPort = std::to_string(source.Get(F(source, C::kInputPort)));
  form.multicast = source.Get(F(source, C::kCasting)) == 1;
  return form;
}

TunerWriteOutcome BuildCiSourceWrite(const CiSourceForm& form, const WireRecord& lastRead) {
  WireRecord record = lastRead;
  std::uint32_t port = 0;
  // The port is checked first, so a bad port is reported before any tuner error; it is stored only
  // after the tuner and IP entries pass.
  if (!ParseFieldEntry(F(record, C::kInputPort), form.inputPort, port)) return {FieldResult::Refused(kCiPortRangeMessage), {}};
  if (auto r = ApplyTuner(record, form); !r) return {r, {}};
  if (!form.inputIp) return {FieldResult::Refused(RangeRefusalText(F(record, C::kInputIp))), {}};
  record.SetBytes(F(record, C::kInputIp), *form.inputIp);
  record.Set(F(record, C::kInputPort), port);
  // The device keeps the address as text too, in both of its text fields.
  const std::string dotted = Dotted(*form.inputIp);
  for (const WireField* text : {&F(record, C::kAddressText1), &F(record, C::kAddressText2)}) {
    std::vector<std::uint8_t> bytes;
    // A text field whose ParseFieldBytes refuses the dotted form keeps the bytes as read.
    if (ParseFieldBytes(*text, dotted, bytes)) record.SetBytes(*text, bytes);
  }
  record.Set(F(record, C::kCasting), form.multicast ? 1 : 0);
  return {FieldResult::Ok(), C::EncodeWrite(record)};
}

// Applies only the tuner entries; IP, port, address texts and casting go back as last read.
TunerWriteOutcome BuildCiTunerWrite(const CiSourceForm& form, const WireRecord& lastRead) {
  WireRecord record = lastRead;
  if (auto r = ApplyTuner(record, form); !r) return {r, {}};
  return {FieldResult::Ok(), C::EncodeWrite(record)};
}
