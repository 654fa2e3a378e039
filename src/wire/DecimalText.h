#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Decimal text of the pages: frequencies in MHz, symbol rates in MS/s and
// attenuations in dB typed with a point, stored as thousandths or tenths.
// Results follow the pages' convention: 1 accepted, negative a refusal.

// The usual leading number of a text: optional spaces, an optional sign,
// digits up to the first other character; no digits give 0. Saturates far
// beyond any wire field instead of overflowing.
std::int64_t LeadingNumber(std::string_view text);
// True when every character is "0"-"9" (also for empty text).
bool IsDecimalText(std::string_view text);
// Skips everything before the first digit; 0 when there is none.
std::int64_t NumberFromFirstDigit(std::string_view text);

// Count of thousandths ("6.875" 6875, "6.9" 6900, "6" 6000); no character
// check. Wide result: the caller checks it against its field.
std::uint64_t ParseThousandths(std::string_view text);

enum FrequencyResult : int {
  kFrequencyOk = 1,
  kFrequencyIntegerTooLong = -1,  // integer part before the point longer than 5 characters
  kFrequencyTooLong = -2,         // whole number longer than 5 characters
};
// MHz text to kHz ("47.25" 47250). A negative number is refused like an
// over-long one: it has no kHz value.
int ParseFrequencyKhz(std::string_view text, std::uint32_t& khz);
// ParseFrequencyKhz's value, or 0 when it refuses.
std::uint32_t ParseFrequencyValue(std::string_view text);

inline constexpr std::string_view kFrequencyErrorMessage = "Frequency error,over maximum!";
// ParseFrequencyKhz for the single-carrier modulator and receiver pages: on a
// refusal `show` gets kFrequencyErrorMessage, `refused` is set and the value is 0.
std::uint32_t ParseThousandthsChecked(std::string_view text, bool& refused,
                                      const std::function<void(std::string_view)>& show);

enum AttenuationResult : int {
  kAttenuationOk = 1,
  kAttenuationBadCharacter = -1,  // a character other than a digit or "."
  kAttenuationBadStep = -2,       // fraction other than .0 or .5
};
// dB text to tenths ("12.5" 125). The value is not bounded here: a caller
// storing it in a byte refuses what exceeds 255 rather than wrapping it.
int ParseAttenuation(std::string_view text, std::uint64_t& tenths);

// "%d.%03d" of a thousandths value and "%d.%d" of a tenths value.
std::string FormatThousandths(std::uint64_t value);
std::string FormatTenths(std::uint64_t value);
