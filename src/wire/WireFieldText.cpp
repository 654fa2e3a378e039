#include "wire/WireFieldText.h"

#include <cstdio>
#include <limits>

namespace {

std::uint64_t PowerOfTen(unsigned n) {
  std::uint64_t p = 1;
  while (n--) p *= 10;
  return p;
}

std::string FormatScaled(std::uint64_t value, unsigned decimals) {
  if (decimals == 0) return std::to_string(value);
  const std::uint64_t scale = PowerOfTen(decimals);
  std::string fraction = std::to_string(value % scale);
  fraction.insert(0, decimals - fraction.size(), '0');
  return std::to_string(value / scale) + "." + fraction;
}

const NamedValue* FindNamed(const WireField& field, std::uint32_t value) {
  for (const auto& v : field.values)
    if (v.value == value) return &v;
  return nullptr;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Unsigned digits in `base`; false on anything else. Absurdly long numbers
// saturate, so the range check names the range rather than calling them text.
bool ParseDigits(std::string_view text, unsigned base, std::uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return false;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    value = value > (kMax - d) / base ? kMax : value * base + d;
  }
  return true;
}

FieldResult NotANumber(const WireField& field, std::string_view text, std::string_view expected) {
  return FieldResult::Refused(std::string(FieldCaption(field)) + ": \"" + std::string(text) + "\" is not " +
                              std::string(expected) + " (" + FieldRangeText(field) + ")");
}

}  // namespace

std::string_view FieldCaption(const WireField& field) { return field.label.empty() ? field.name : field.label; }

std::string FormatFieldValue(const WireField& field, std::uint32_t value) {
  switch (field.format) {
    case FieldFormat::kHex: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", value);
      return text;
    }
    case FieldFormat::kScaled:
      return FormatScaled(value, field.decimals);
    case FieldFormat::kList:
      if (const auto* named = FindNamed(field, value)) return std::string(named->name);
      return std::to_string(value);
    case FieldFormat::kDecimal:
    case FieldFormat::kBytes:
      break;
  }
  return std::to_string(value);
}

std::string FormatFieldValueWithUnit(const WireField& field, std::uint32_t value) {
  std::string text = FormatFieldValue(field, value);
  if (!field.unit.empty()) text += " " + std::string(field.unit);
  if (field.format == FieldFormat::kList && !FindNamed(field, value)) text += " (not in list)";
  return text;
}

std::string FieldRangeText(const WireField& field) {
  if (field.format == FieldFormat::kList) {
    std::string text = "one of ";
    for (std::size_t i = 0; i < field.values.size(); ++i) {
      if (i) text += ", ";
      text += field.values[i].name;
    }
    return text;
  }
  if (field.format == FieldFormat::kBytes) return std::to_string(field.width) + " bytes of hexadecimal";
  std::string text = FormatFieldValue(field, field.minimum) + " to " + FormatFieldValue(field, field.effectiveMaximum());
  if (!field.unit.empty()) text += " " + std::string(field.unit);
  return text;
}

FieldResult CheckFieldValue(const WireField& field, std::uint64_t value) {
  if (field.format == FieldFormat::kList) {
    if (value <= 0xFFFFFFFFu && FindNamed(field, std::uint32_t(value))) return FieldResult::Ok();
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  }
  if (value < field.minimum || value > field.effectiveMaximum())
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  return FieldResult::Ok();
}

FieldResult ParseFieldText(const WireField& field, std::string_view text, std::uint32_t& value) {
  std::uint64_t parsed = 0;
  switch (field.format) {
    case FieldFormat::kBytes:
      return FieldResult::Refused(std::string(FieldCaption(field)) + " holds bytes, not a number");
    case FieldFormat::kList:
      for (const auto& v : field.values)
        if (EqualNoCase(v.name, text)) {
          value = v.value;
          return FieldResult::Ok();
        }
      if (!ParseDigits(text, 10, parsed)) return NotANumber(field, text, "a listed name or number");
      break;
    case FieldFormat::kHex: {
      std::string_view digits = text;
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
      if (!ParseDigits(digits, 16, parsed)) return NotANumber(field, text, "hexadecimal");
      break;
    }
    case FieldFormat::kScaled: {
      const auto point = text.find('.');
      const std::string_view whole = text.substr(0, point);
      std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
      std::uint64_t w = 0, f = 0;
      const bool wholeOk = whole.empty() ? !fraction.empty() : ParseDigits(whole, 10, w);
      const bool fractionOk = fraction.empty() ? point == std::string_view::npos || !whole.empty()
                                               : ParseDigits(fraction, 10, f);
      if (!wholeOk || !fractionOk || fraction.size() > field.decimals)
        return NotANumber(field, text,
                          "a number with at most " + std::to_string(field.decimals) + " decimals");
      const std::uint64_t scale = PowerOfTen(field.decimals);
      if (w > 0xFFFFFFFFu)
        return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
      parsed = w * scale + f * PowerOfTen(field.decimals - unsigned(fraction.size()));
      break;
    }
    case FieldFormat::kDecimal: {
      std::string_view digits = text;
      unsigned base = 10;
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
      }
      if (!ParseDigits(digits, base, parsed)) return NotANumber(field, text, "an unsigned number");
      break;
    }
  }
  if (auto check = CheckFieldValue(field, parsed); !check) return check;
  value = std::uint32_t(parsed);
  return FieldResult::Ok();
}
