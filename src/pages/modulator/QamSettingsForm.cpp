/*
 * Translates between a QAM or QPSK modulator page record and the values the page's controls hold.
 * QamFormFromRecord turns a read record into display values: combo indices, decimal texts and
 * check states. BuildQamSettingsPayload goes the other way. It starts from a copy of the last read
 * record, writes the form's values field by field in the page's order, and encodes the result, or
 * stops at the first refusal with no payload. Both pick the variant with IsQpskRecord, which
 * compares the record's layout object by address, so only a record built on the exact object
 * QpskLayout returns counts as QPSK.
 */
#include "pages/modulator/QamSettingsForm.h"

#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"

namespace {

// The combo entry a wire value selects, or -1 when it lies outside the list.
int ListIndex(std::uint32_t value, std::size_t listSize) { return value < listSize ? int(value) : -1; }

// The input is integer tenths of a dB: 37 gives "3.5", 30 gives "3.0", and 32 also gives "3.5".
std::string QpskAttenuationText(std::uint32_t tenths) {
  // The QPSK page only knows half-dB steps: any fraction shows as .5.
  return std::to_string(tenths / 10) + (tenths % 10 ? ".5" : ".0");
}

// A combo's selection, or the byte as read when nothing is selected.
FieldResult ApplySelection(WireRecord& record, const WireField& field, int index) {
  // Skipping the write is enough because the record being filled is a copy of the last read, so
  // the byte already holds its read value.
  if (index < 0) return FieldResult::Ok();
  return record.Set(field, std::uint64_t(index));
}

// A check box: an unchanged box keeps the byte as read (it may hold more than 0/1).
void ApplyCheck(WireRecord& record, const WireField& field, bool checked) {
  // Writes only when the box disagrees with the byte's truth value: a byte of 2 with the box
  // checked stays 2, while unchecking it writes 0.
  if ((record.Get(field) != 0) != checked) record.Set(field, checked ? 1 : 0);
}

}  // namespace

bool IsQpskRecord(const WireRecord& record) { return &record.layout() == &QamPagePayload::QpskLayout(); }

QamSettingsForm QamFormFromRecord(const WireRecord& record) {
  namespace B = QamModulatorBlock;
  namespace P = QamPagePayload;
  const bool qpsk = IsQpskRecord(record);
  QamSettingsForm form;
  form.constellation = ListIndex(record.Get(B::kConstellation), std::size(B::kConstellations));
  // byte10 reads the code rate list in QPSK records and the input interface list otherwise, so the
  // same index means a different control per variant.
  form.byte10 = qpsk ? ListIndex(record.Get(B::kCodeRate), std::size(B::kCodeRates))
                     : ListIndex(record.Get(B::kInputInterface), std::size(B::kInputInterfaces));
  form.frequency = FormatThousandths(record.Get(B::kFrequency));
  form.symbolRate = FormatThousandths(record.Get(B::kSymbolRate));
  form.inversion = ListIndex(record.Get(B::kInversion), std::size(B::kNoYes));
  form.codingType = ListIndex(record.Get(B::kCodingType), std::size(B::kCodingTypes));
  // QPSK shows attenuation in half-dB steps and QAM in tenths, so the same wire value can display
  // differently per variant.
  const std::uint32_t att = record.Get(B::kAttenuation);
  form.attenuation = qpsk ? QpskAttenuationText(att) : FormatTenths(att);
  form.insertPat = record.Get(P::kInsertPat) != 0;
  form.insertSdt = record.Get(P::kInsertSdt) != 0;
  form.insertNit = record.Get(P::kInsertNit) != 0;
  form.insertPmt = record.Get(P::kInsertPmt) != 0;
  form.insertCat = record.Get(P::kInsertCat) != 0;
  form.ipInsertPort = std::to_string(record.Get(P::kIpInsertPort));
  // A record carries TS ID and network ID only when it has its tail.
  form.extensionShown = record.hasTail();
  // Without the extension the identifiers are zero and go back as zero.
  form.tsId = std::to_string(form.extensionShown ? record.Get(P::kTsId) : 0);
  form.networkId = std::to_string(form.extensionShown ? record.Get(P::kNetworkId) : 0);
  return form;
}

// The refuse lambda returns the outcome with the failing result and the payload still empty,
// because the payload is filled only after every step passes.
PayloadOutcome BuildQamSettingsPayload(const QamSettingsForm& form, const WireRecord& lastRead) {
  namespace B = QamModulatorBlock;
  namespace P = QamPagePayload;
  const bool qpsk = IsQpskRecord(lastRead);
  // Working on a copy keeps every byte the form does not write at its read value, such as the
  // constellation in QPSK and the QAM-only fields.
  WireRecord record = lastRead;
  PayloadOutcome out;
  const auto refuse = [&out](FieldResult r) {
    out.result = std::move(r);
    return out;
  };

  // QAM writes constellation, input interface and tenth-dB attenuation. QPSK writes only the code
  // rate and half-dB attenuation and leaves the constellation as read.
  if (!qpsk) {
    if (auto r = ApplySelection(record, B::kConstellation, form.constellation); !r) return refuse(r);
    if (auto r = ApplySelection(record, B::kInputInterface, form.byte10); !r) return refuse(r);
    if (auto r = ApplyAttenuationText(record, LayoutField(record, B::kAttenuation), form.attenuation); !r)
      return refuse(r);
  } else {
    if (auto r = ApplySelection(record, B::kCodeRate, form.byte10); !r) return refuse(r);
    if (auto r = ApplyQpskAttenuationText(record, LayoutField(record, B::kAttenuation), form.attenuation); !r)
      return refuse(r);
  }
  if (auto r = ApplyFrequencyText(record, B::kFrequency, form.frequency); !r) return refuse(r);
  if (auto r = ApplySymbolRateText(record, B::kSymbolRate, form.symbolRate); !r) return refuse(r);
  if (auto r = ApplySelection(record, B::kInversion, form.inversion); !r) return refuse(r);
  // Coding type, the five table insertion boxes and the IP insert port exist only on the QAM page.
  // The check boxes cannot refuse, so only the coding type and the port entry can stop the build
  // here.
  if (!qpsk) {
    if (auto r = ApplySelection(record, B::kCodingType, form.codingType); !r) return refuse(r);
    ApplyCheck(record, P::kInsertPat, form.insertPat);
    ApplyCheck(record, P::kInsertSdt, form.insertSdt);
    ApplyCheck(record, P::kInsertNit, form.insertNit);
    ApplyCheck(record, P::kInsertPmt, form.insertPmt);
    ApplyCheck(record, P::kInsertCat, form.insertCat);
    if (auto r = ApplyFieldEntry(record, P::kIpInsertPort, form.ipInsertPort); !r) return refuse(r);
  }
  // When the identifiers were never shown, the zeros the form holds are not written, and the
  // record's bytes stay as read.
  if (form.extensionShown) {
    if (auto r = ApplyFieldEntry(record, P::kTsId, form.tsId); !r) return refuse(r);
    if (auto r = ApplyFieldEntry(record, P::kNetworkId, form.networkId); !r) return refuse(r);
  }
  // Reached only when every step above passed.
  out.payload = record.Encode();
  return out;
}
