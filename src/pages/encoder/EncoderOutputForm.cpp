/*
 * Turns the encoder output page's form into a payload for the device. It starts from a copy of the
 * record last read, so bytes the form does not cover go back unchanged. BuildEncoderOutputPayload
 * writes the output-block identifiers, tables, multiplex bits and bitrate first. It then writes
 * the single-RF or dual-RF modulator fields according to which layout the record has, and stops at
 * the first refusal. The rest are small helpers for finding fields by name, masking bits,
 * formatting the working time and formatting the dual-RF power.
 */
#include "pages/encoder/EncoderOutputForm.h"

#include <cstdio>

#include "pages/encoder/EncoderOutputBlock.h"
#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"

namespace {

namespace P = EncoderOutputPayload;

// Only checks characters: an empty text and "1.2.3" both pass, and the value's range is left to
// ApplyFieldEntry.
bool IsBitrateText(std::string_view text) {
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.') return false;
  return true;
}

// A name missing from the layout gives one shared default-built field instead of null, so the
// callers below need no check.
const WireField& Named(const WireRecord& record, const char* name) {
  static const WireField kMissing{};
  const WireField* field = record.layout().FindField(name);
  return field ? *field : kMissing;
}

// A hexadecimal identifier: only hex digits (empty is 0), then the field's range.
FieldResult ApplyId(WireRecord& record, const WireField& field, const std::string& text) {
  if (!IsHexText(text)) return FieldResult::Refused(std::string(kIdCharacterMessage));
  return ApplyFieldEntry(record, field, text.empty() ? std::string_view("0") : std::string_view(text));
}

// Changes only the bits of `mask`, to `bits`.
void SetBits(WireRecord& record, const WireField& field, std::uint32_t mask, std::uint32_t bits) {
  // Example: a stored 0xF5 with mask 0x07 and bits 0x02 gives (0xF5 & ~0x07) | 0x02 = 0xF2.
  record.Set(field, (record.Get(field) & ~mask) | (bits & mask));
}

// Skips empty choices and names the layout lacks; the first refused value stops the loop and is
// returned.
FieldResult ApplyChoices(WireRecord& record, const EncoderOutputForm& form) {
  for (const auto& [name, value] : form.choices) {
    if (!value) continue;
    const WireField* field = record.layout().FindField(name);
    if (!field) continue;
    if (auto r = SetFieldEntry(record, *field, *value); !r) return r;
  }
  return FieldResult::Ok();
}

// A power typed with a point, cut to the decimals the standard stores.
FieldResult ApplyPowerText(WireRecord& record, const WireField& field, std::uint8_t decimals, std::string_view text) {
  // Overrides the field's format on a copy: with one decimal, "12.5" stores 125; with none, whole
  // numbers only.
  WireField typed = field;
  typed.format = FieldFormat::kScaled;
  typed.decimals = decimals;
  return ApplyFieldEntry(record, typed, text);
}

FieldResult ApplyMux(WireRecord& record, const EncoderOutputForm& form) {
  const WireField& low = Named(record, "mux");
  std::uint32_t bits = 0;
  // Four-box mode maps box i to bit 4+i and keeps bits 0-3 as read: boxes 1 and 3 give 0x50.
  if (form.upperNibbleMux) {
    for (int i = 0; i < 4; ++i)
      if (form.mux[std::size_t(i)]) bits |= 0x10u << i;
    SetBits(record, low, 0xF0, bits);
    return FieldResult::Ok();
  }
  // Otherwise the low byte is rewritten whole, so bits at or above `channels` are cleared: with 4
  // channels, bits 4-7 become 0.
  for (int i = 0; i < 8 && i < form.channels; ++i)
    if (form.mux[std::size_t(i)]) bits |= 1u << i;
  record.Set(low, bits);
  if (form.channels > 8) {
    std::uint32_t upper = 0;
    // Byte 17 is written only for layouts with more than 8 channels: with 12 channels and box 10
    // checked, it gets 0x02.
    for (int i = 8; i < form.channels && i < 16; ++i)
      if (form.mux[std::size_t(i)]) upper |= 1u << (i - 8);
    record.Set(Named(record, "muxUpper"), upper);
  }
  return FieldResult::Ok();
}

// Choices are applied first. DVB-C then takes attenuation, frequency, symbol rate and, when shown,
// the IP input; other standards take frequency and a power with one decimal.
FieldResult ApplySingleRf(WireRecord& record, const EncoderOutputForm& form) {
  if (auto r = ApplyChoices(record, form); !r) return r;
  if (form.standard == P::kDvbc) {
    if (auto r = ApplyAttenuationText(record, Named(record, "attenuation"), form.attenuation); !r) return r;
    if (auto r = ApplyFrequencyText(record, Named(record, "frequency"), form.frequency); !r) return r;
    if (auto r = ApplySymbolRateText(record, Named(record, "symbolRate"), form.symbolRate); !r) return r;
    if (form.ipInputAddress) {
      if (auto r = record.SetText("ipInputAddress", *form.ipInputAddress); !r) return r;
      if (auto r = ApplyFieldEntry(record, Named(record, "ipInputPort"), form.ipInputPort); !r) return r;
      if (auto r = record.SetText("ipInputMac", form.ipInputMac); !r) return r;
    }
    return FieldResult::Ok();
  }
  if (auto r = ApplyFrequencyText(record, Named(record, "frequency"), form.frequency); !r) return r;
  return ApplyPowerText(record, Named(record, "power"), 1, form.power);
}

FieldResult ApplyDualRf(WireRecord& record, const EncoderOutputForm& form) {
  if (auto r = ApplyFrequencyText(record, Named(record, "frequency1"), form.frequency); !r) return r;
  if (auto r = ApplyAttenuationText(record, Named(record, "attenuation1"), form.attenuation); !r) return r;
  if (auto r = ApplyFrequencyText(record, Named(record, "frequency2"), form.frequency2); !r) return r;
  if (auto r = ApplyAttenuationText(record, Named(record, "attenuation2"), form.attenuation2); !r) return r;
  if (auto r = ApplyId(record, Named(record, "tsId2"), form.tsId2); !r) return r;
  if (auto r = ApplyId(record, Named(record, "networkId2"), form.networkId2); !r) return r;
  SetBits(record, Named(record, "flags1"), 0x04, form.nit1 ? 0x04 : 0);
  SetBits(record, Named(record, "flags2"), 0x04, form.nit2 ? 0x04 : 0);
  SetBits(record, Named(record, "rfSwitches"), 0x03, (form.rf1 ? 1u : 0u) | (form.rf2 ? 2u : 0u));
  // DTMB stores power in tenths and other standards in whole units; choices come after power, and
  // the symbol rate is written only in DVB-C.
  const std::uint8_t powerDecimals = form.standard == P::kDtmb ? 1 : 0;
  if (auto r = ApplyPowerText(record, Named(record, "power"), powerDecimals, form.power); !r) return r;
  if (auto r = ApplyChoices(record, form); !r) return r;
  if (form.standard == P::kDvbc)
    if (auto r = ApplySymbolRateText(record, Named(record, "symbolRate"), form.symbolRate); !r) return r;
  return FieldResult::Ok();
}

}  // namespace

bool IsDualRf(const WireLayout& layout) {
  // Compares addresses, so only the payload module's own layout objects match; a copied layout
  // matches neither.
  return &layout == &P::DualRf12Layout() || &layout == &P::DualRf8Layout();
}

bool IsSingleRf(const WireLayout& layout) {
  return &layout == &P::TerrestrialLayout() || &layout == &P::CableLayout();
}

EncoderOutputPayloadOutcome BuildEncoderOutputPayload(const EncoderOutputForm& form, const WireRecord& lastRead) {
  EncoderOutputPayloadOutcome out;
  // Works on a copy, so the caller's record stays as read even when a refusal returns early.
  WireRecord record = lastRead;
  // On a refusal the outcome carries that result and an empty payload.
  const auto refuse = [&out](FieldResult r) {
    out.result = std::move(r);
    return out;
  };
  const bool dual = IsDualRf(record.layout());

  if (auto r = ApplyId(record, Named(record, "tsId"), form.tsId); !r) return refuse(r);
  if (auto r = ApplyId(record, Named(record, "networkId"), form.networkId); !r) return refuse(r);
  SetBits(record, Named(record, "tables"), 0x07, (form.sdt ? 1u : 0u) | (form.nit ? 2u : 0u) | (form.cat ? 4u : 0u));
  ApplyMux(record, form);
  if (form.totalBitrate && !dual) {
    if (!IsBitrateText(*form.totalBitrate)) return refuse(FieldResult::Refused(std::string(kBitrateCharacterMessage)));
    if (auto r = ApplyFieldEntry(record, Named(record, "totalBitrate"), *form.totalBitrate); !r)
      return refuse(r);
  }
  if (IsSingleRf(record.layout())) {
    if (form.standard >= 0) record.Set(P::kStandard, std::uint32_t(form.standard));
    // Without the modulator block the payload ends after the standard byte.
    if (record.hasTail())
      if (auto r = ApplySingleRf(record, form); !r) return refuse(r);
  }
  if (dual) {
    if (auto r = ApplyDualRf(record, form); !r) return refuse(r);
    // The output-1 identifiers serve the output block as well.
    if (auto r = ApplyId(record, Named(record, "tsId1"), form.tsId); !r) return refuse(r);
    if (auto r = ApplyId(record, Named(record, "networkId1"), form.networkId); !r) return refuse(r);
  }
  out.payload = record.Encode();
  // Drops the encoded modulator part so the payload ends at the head, matching a device that
  // answered without the block.
  if (IsSingleRf(record.layout()) && !record.hasTail()) out.payload.resize(P::kModulatedHeadSize);
  return out;
}

std::string WorkingTimeText(std::uint32_t seconds) {
  char text[64];
  // 90061 s gives 1 day, 1 hour, 1 minute and 1 second, "Working:001Day01Hour01Min.01Sec."; days
  // wrap at 999, so 999 days show as 000.
  std::snprintf(text, sizeof text, "Working:%03uDay%02uHour%02uMin.%02uSec.", (seconds / 86400) % 999,
                (seconds % 86400) / 3600, (seconds % 3600) / 60, seconds % 60);
  return text;
}

std::string DualPowerText(std::uint32_t value, int standard) {
  // DTMB values are divided by ten with integer division (125 gives "12"); other standards print
  // the value unchanged.
  return std::to_string(standard == P::kDtmb ? value / 10 : value);
}
