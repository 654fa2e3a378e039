#pragma once
#include <cstdint>
#include <string_view>

#include "wire/DecimalText.h"
#include "wire/FieldResult.h"
#include "wire/WireField.h"

class WireRecord;

// Entry rules the modulator pages share for what the operator types, with
// their messages. Each helper writes the field it is given, so any page
// whose layout holds a frequency, a symbol rate or an attenuation uses them.
// First the page's own rule and its message; then the one strict check
// (FieldEntry.h): a text that is not a number in the field's form ("abc",
// "474.2.5", "-1", nothing at all) or a value the field cannot hold is
// refused with "<field> must be between <min> and <max>.". Fraction digits
// beyond the field's decimals are cut, as the pages always did. A refusal
// leaves the record unchanged.

inline constexpr std::string_view kAttBadCharacterMessage = "ATT value error,should be 0-9 or .";
inline constexpr std::string_view kAttBadStepMessage = "ATT value must be changed with step 0.5.";
inline constexpr std::string_view kQpskAttTooHighMessage = "ATT can not > 20 Db";
inline constexpr std::string_view kSymbolRateCharacterMessage = "Symbol rate should be '0-9' or '.'";

// MHz text into a kHz field: an integer part (or whole number) longer than
// five characters gives "Frequency error,over maximum!".
FieldResult ApplyFrequencyText(WireRecord& record, const WireField& field, std::string_view text);
// MS/s text into a kS/s field: a character other than a digit or "." gives
// the symbol-rate message.
FieldResult ApplySymbolRateText(WireRecord& record, const WireField& field, std::string_view text);
// dB text into a 0.1 dB field, ParseAttenuation's rule (QAM pages).
FieldResult ApplyAttenuationText(WireRecord& record, const WireField& field, std::string_view text);
// The QPSK page's rule: whole dB x 10, plus 5 when a non-zero number follows
// the point ("3.7" 35), refused above 20 dB.
FieldResult ApplyQpskAttenuationText(WireRecord& record, const WireField& field, std::string_view text);

// The record's own copy of `field` (by name), with the limits its layout
// gives it (the QPSK layout caps the attenuation); `field` itself when the
// layout does not name it.
const WireField& LayoutField(const WireRecord& record, const WireField& field);
