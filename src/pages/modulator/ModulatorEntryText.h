#pragma once
#include <cstdint>
#include <string_view>

#include "wire/DecimalText.h"
#include "wire/FieldResult.h"

// Entry rules the modulator pages share for what the operator types, with
// their messages. Values come back wide; the caller range-checks them against
// the wire field, so nothing is cut to fit.

inline constexpr std::string_view kAttBadCharacterMessage = "ATT value error,should be 0-9 or .";
inline constexpr std::string_view kAttBadStepMessage = "ATT value must be changed with step 0.5.";
inline constexpr std::string_view kQpskAttTooHighMessage = "ATT can not > 20 Db";
inline constexpr std::string_view kSymbolRateCharacterMessage = "Symbol rate should be '0-9' or '.'";
inline constexpr std::string_view kSymbolRateSecondPointMessage = "Symbol rate may hold only one '.'";

enum SymbolRateResult : int {
  kSymbolRateOk = 1,
  kSymbolRateBadCharacter = -1,
  kSymbolRateSecondPoint = -2,
};
// MS/s text to kS/s: digits and one "." only; "6.875" 6875, "6.9" 6900, "6" 6000.
int ParseSymbolRateEntry(std::string_view text, std::uint64_t& ksps);

enum QpskAttenuationResult : int {
  kQpskAttenuationOk = 1,
  kQpskAttenuationBadCharacter = -1,
};
// QPSK page rule: whole dB x 10, plus 5 when a non-zero number follows the
// point ("3.7" 35, "20" 200). Digits and "." only.
int ParseQpskAttenuationEntry(std::string_view text, std::uint64_t& tenths);

// The block's typed fields applied to a record, each refusal with the page's
// message (or, for a value the field cannot hold, one naming the field and
// its range). A refusal leaves the record unchanged.
class WireRecord;
FieldResult ApplyFrequencyText(WireRecord& record, std::string_view text);
FieldResult ApplySymbolRateText(WireRecord& record, std::string_view text);
// ParseAttenuation's rule (QAM pages).
FieldResult ApplyAttenuationText(WireRecord& record, std::string_view text);
// The QPSK page's rule, refused above 20 dB.
FieldResult ApplyQpskAttenuationText(WireRecord& record, std::string_view text);
