/*
 * Parses and formats the fixed-point decimal text of the pages. LeadingNumber is the base reader:
 * it skips whitespace, takes a sign and digits, and clamps the magnitude. The thousandths,
 * frequency and attenuation parsers split their text at the first point and feed the parts to it.
 * The two formatters print the integer part and the remainder back with a point between them.
 */
#include "wire/DecimalText.h"

#include <cstdio>
#include <string>

namespace {

// Equals 10^15; clamping here keeps the callers' later * 10 and * 1000 inside int64.
constexpr std::int64_t kSaturation = 1'000'000'000'000'000 / 1000;  // far beyond any field, far below overflow

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Integer part before the first point and the fraction cut or padded to 3
// characters; only when the point stands after at least one character.
struct PointSplit {
  bool hasPoint = false;
  std::string_view integer;
  std::string fraction;
};

PointSplit SplitAtPoint(std::string_view text) {
  PointSplit split;
  const auto point = text.find('.');
  // A leading point, as in ".5", counts as no point, so the callers read the whole text and get 0.
  if (text.empty() || point == std::string_view::npos || point == 0) return split;
  split.hasPoint = true;
  split.integer = text.substr(0, point);
  // "6.9" keeps "9" and pads it to "900"; "6.87512" is cut to "875".
  split.fraction = std::string(text.substr(point + 1, 3));
  split.fraction.resize(3, '0');
  return split;
}

}  // namespace

std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Digits stop adding once the clamp is reached, and any step past it is pulled back, so a long
    // run of digits yields exactly kSaturation.
    if (value < kSaturation) value = value * 10 + (text[i] - '0');
    if (value > kSaturation) value = kSaturation;
  }
  return negative ? -value : value;
}

bool IsDecimalText(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

std::int64_t NumberFromFirstDigit(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  return LeadingNumber(text.substr(i));
}

std::uint64_t ParseThousandths(std::string_view text) {
  const auto split = SplitAtPoint(text);
  std::int64_t value;
  if (split.hasPoint) {
    // The integer part and the fraction joined into one text and read as a number.
    value = LeadingNumber(std::to_string(LeadingNumber(split.integer)) + split.fraction);
  } else {
    value = LeadingNumber(text) * 1000;
  }
  return value < 0 ? 0 : std::uint64_t(value);
}

int ParseFrequencyKhz(std::string_view text, std::uint32_t& khz) {
  const auto split = SplitAtPoint(text);
  std::int64_t value;
  if (split.hasPoint) {
    // The limit counts characters, so a sign or other non-digit counts toward the five.
    if (split.integer.size() > 5) return kFrequencyIntegerTooLong;
    // The fraction is already three digits, so "47.25" gives 47 * 1000 + 250 = 47250.
    value = LeadingNumber(split.integer) * 1000 + LeadingNumber(split.fraction);
    if (value < 0) return kFrequencyIntegerTooLong;
  } else {
    if (text.size() > 5) return kFrequencyTooLong;
    value = LeadingNumber(text) * 1000;
    if (value < 0) return kFrequencyTooLong;
  }
  khz = std::uint32_t(value);  // at most 99999999: five digits and three decimals
  return kFrequencyOk;
}

std::uint32_t ParseFrequencyValue(std::string_view text) {
  std::uint32_t khz = 0;
  return ParseFrequencyKhz(text, khz) == kFrequencyOk ? khz : 0;
}

std::uint32_t ParseThousandthsChecked(std::string_view text, bool& refused,
                                      const std::function<void(std::string_view)>& show) {
  std::uint32_t khz = 0;
  refused = ParseFrequencyKhz(text, khz) != kFrequencyOk;
  if (!refused) return khz;
  if (show) show(kFrequencyErrorMessage);
  return 0;
}

int ParseAttenuation(std::string_view text, std::uint64_t& tenths) {
  for (char c : text)
    if (!IsDigit(c) && c != '.') return kAttenuationBadCharacter;
  const auto point = text.find('.');
  // Only the character right after the point is read: "12.5" gives 125, and "12." has no step and
  // is refused.
  if (point != std::string_view::npos && point > 0) {
    if (point + 1 >= text.size()) return kAttenuationBadStep;
    const char step = text[point + 1];
    if (step != '5' && step != '0') return kAttenuationBadStep;
    tenths = std::uint64_t(LeadingNumber(text.substr(0, point)) * 10 + (step - '0'));
    return kAttenuationOk;
  }
  // Without a point, or with one in front, the digits before any point are whole decibels: "12"
  // gives 120 and ".5" gives 0.
  tenths = std::uint64_t(LeadingNumber(text) * 10);
  return kAttenuationOk;
}

std::string FormatThousandths(std::uint64_t value) {
  char text[32];
  // 6875 prints as "6.875" and 47 as "0.047".
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(value / 1000),
                static_cast<unsigned long long>(value % 1000));
  return text;
}

std::string FormatTenths(std::uint64_t value) {
  char text[32];
  // 125 prints as "12.5".
  std::snprintf(text, sizeof text, "%llu.%llu", static_cast<unsigned long long>(value / 10),
                static_cast<unsigned long long>(value % 10));
  return text;
}
