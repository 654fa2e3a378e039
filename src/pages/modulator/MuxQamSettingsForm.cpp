/*
 * Converts between the multiplexer-QAM payload record and the page's text and index form.
 * MuxQamFormFromRecord renders each wire field the way the control shows it.
 * BuildMuxQamSettingsPayload starts from the last record read, writes each control back in turn
 * and stops at the first refused field, so a payload is encoded only when every entry was
 * accepted.
 */
#include "pages/modulator/MuxQamSettingsForm.h"

#include <cstdio>

#include "wire/DecimalText.h"
#include "wire/HexText.h"
#include "wire/FieldEntry.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"

namespace {

// Maps a wire value to a list position, or to -1 when the value falls past the list. For example,
// a constellation of 9 against eight names gives -1, and the builder then leaves that byte as
// read.
int ListIndex(std::uint32_t value, std::size_t listSize) { return value < listSize ? int(value) : -1; }

std::string LowerHex(std::uint32_t value) {
  char text[16];
  // Sixteen characters hold any 32-bit value in hex, at most eight digits. For example, 0x1A2B
  // comes out as "1a2b".
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

}  // namespace

MuxQamSettingsForm MuxQamFormFromRecord(const WireRecord& record) {
  namespace B = QamModulatorBlock;
  namespace M = MuxQamPayload;
  MuxQamSettingsForm form;
  form.frequency = FormatThousandths(record.Get(B::kFrequency));
  form.symbolRate = FormatThousandths(record.Get(B::kSymbolRate));
  form.attenuation = FormatTenths(record.Get(B::kAttenuation));
  form.constellation = ListIndex(record.Get(B::kConstellation), std::size(B::kConstellations));
  form.inversion = ListIndex(record.Get(B::kInversion), std::size(B::kNoYes));
  form.codingType = ListIndex(record.Get(B::kCodingType), std::size(B::kCodingTypes));
  form.tsId = LowerHex(record.Get(M::kTsId));
  form.networkId = LowerHex(record.Get(M::kNetworkId));
  form.ipInsertPort = std::to_string(record.Get(M::kIpInsertPort));
  return form;
}

PayloadOutcome BuildMuxQamSettingsPayload(const MuxQamSettingsForm& form, const WireRecord& lastRead) {
  namespace B = QamModulatorBlock;
  namespace M = MuxQamPayload;
  WireRecord record = lastRead;  // bytes 10..92 other than the page's own fields stay as read
  PayloadOutcome out;
  // Stores the refusal in the outcome and returns it before any payload is encoded, which ends the
  // build at the first failing field.
  const auto refuse = [&out](FieldResult r) {
    out.result = std::move(r);
    return out;
  };
  if (form.constellation >= 0)
    if (auto r = record.Set(B::kConstellation, std::uint64_t(form.constellation)); !r) return refuse(r);
  if (auto r = ApplyAttenuationText(record, B::kAttenuation, form.attenuation); !r) return refuse(r);
  if (auto r = ApplyFrequencyText(record, B::kFrequency, form.frequency); !r) return refuse(r);
  if (auto r = ApplySymbolRateText(record, B::kSymbolRate, form.symbolRate); !r) return refuse(r);
  if (form.inversion >= 0)
    if (auto r = record.Set(B::kInversion, std::uint64_t(form.inversion)); !r) return refuse(r);
  if (form.codingType >= 0)
    if (auto r = record.Set(B::kCodingType, std::uint64_t(form.codingType)); !r) return refuse(r);
  // The identifiers are hexadecimal; the lenient reading that turned stray
  // characters into zeros is not used.
  if (auto r = ApplyFieldEntry(record, M::kTsId, form.tsId); !r) return refuse(r);
  if (auto r = ApplyFieldEntry(record, M::kNetworkId, form.networkId); !r) return refuse(r);
  if (auto r = ApplyFieldEntry(record, M::kIpInsertPort, form.ipInsertPort); !r) return refuse(r);
  out.payload = record.Encode();
  return out;
}
