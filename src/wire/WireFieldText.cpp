/*
 * Turns field values into the text that tools and dumps show, and parses such text back strictly
 * for each FieldFormat. Number formats are read by ParseFieldNumber into a 64-bit value, with
 * absurd sizes saturated. CheckFieldValue then refuses anything outside the list or outside the
 * minimum-to-maximum range, and ParseFieldText chains the two. Byte formats (MAC, GBK text, raw
 * hex) have their own pair, FormatFieldBytes and ParseFieldBytes. Refusals name the field by
 * FieldCaption and its allowed values by FieldRangeText, so every error uses the same range
 * wording.
 */
#include "wire/WireFieldText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "model/Ipv4Address.h"
#include "wire/GbkText.h"
#include "wire/HexText.h"
#include "wire/MacText.h"

namespace {

// Multiplies up from 1, so PowerOfTen(3) is 1000: the scale of a field with three fraction digits.
std::uint64_t PowerOfTen(unsigned n) {
  std::uint64_t p = 1;
  while (n--) p *= 10;
  return p;
}

// Stored integers carry implied decimals: 474250 with 3 decimals splits into 474250 / 1000 = 474
// and 474250 % 1000 = 250, giving "474.250".
std::string FormatScaled(std::uint64_t value, unsigned decimals) {
  if (decimals == 0) return std::to_string(value);
  const std::uint64_t scale = PowerOfTen(decimals);
  std::string fraction = std::to_string(value % scale);
  // The remainder is always below the scale, so it has at most `decimals` digits; left zeros
  // restore the ones to_string dropped, so 5 with 3 decimals becomes "005".
  fraction.insert(0, decimals - fraction.size(), '0');
  return std::to_string(value / scale) + "." + fraction;
}

// First entry whose value equals `value`, or null; list formatting, list checks and the "(not in
// list)" mark all rest on it.
const NamedValue* FindNamed(const WireField& field, std::uint32_t value) {
  for (const auto& v : field.values)
    if (v.value == value) return &v;
  return nullptr;
}

// ASCII-only case folding, so list and flag names match whatever case the operator types; every
// other byte must be equal.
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
    // Saturation test before multiplying: for base 10 and digit 5 the limit is (kMax - 5) / 10,
    // and anything above it would wrap, so the value pins to kMax and stays there for the
    // remaining digits.
    value = value > (kMax - d) / base ? kMax : value * base + d;
  }
  return true;
}

// The typed text is repeated so the operator sees what was refused, except
// for a secret field, whose text must not reach a message.
FieldResult NotANumber(const WireField& field, std::string_view text, std::string_view expected) {
  // A secret field's message says "the text" instead of quoting it; the range text still follows
  // in parentheses.
  const std::string shown = field.secret ? "the text" : "\"" + std::string(text) + "\"";
  return FieldResult::Refused(std::string(FieldCaption(field)) + ": " + shown + " is not " +
                              std::string(expected) + " (" + FieldRangeText(field) + ")");
}

// Strips only ASCII spaces, not tabs, at both ends; flag parsing applies it to the whole text and
// to each comma-separated name.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string HexNumber(std::uint32_t value) {
  // Large enough for "0x", eight hex digits of a 32-bit value and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Lists each named flag whose bits are all set, then the bits no entry names as one hex number.
// With PAT = 1 and SDT = 2, the value 0x43 gives named = 3, so the output is "PAT,SDT" plus 0x43 &
// ~3 = 0x40, which reads "PAT,SDT,0x40".
std::string FormatFlags(const WireField& field, std::uint32_t value) {
  std::string text;
  std::uint32_t named = 0;
  for (const auto& v : field.values) {
    named |= v.value;
    // Zero-valued entries are skipped, since every value would contain them.
    if (v.value != 0 && (value & v.value) == v.value) text += (text.empty() ? "" : ",") + std::string(v.name);
  }
  if (const std::uint32_t other = value & ~named) text += (text.empty() ? "" : ",") + HexNumber(other);
  return text.empty() ? "none" : text;
}

// Names joined by ","; "none" or nothing for no flag; bits without a name in hexadecimal.
bool ParseFlags(const WireField& field, std::string_view text, std::uint64_t& value) {
  // Starts from zero, so the result holds only the bits the text names.
  value = 0;
  text = Trimmed(text);
  // An empty or "none" text, in any case, means no flag.
  if (text.empty() || EqualNoCase(text, "none")) return true;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view name = Trimmed(text.substr(0, comma));
    const NamedValue* found = nullptr;
    for (const auto& v : field.values)
      if (EqualNoCase(v.name, name)) found = &v;
    if (found) {
      value |= found->value;
    } else {
      // Bits without a name, as the text form shows them ("0xE0000").
      if (name.size() < 3 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X')) return false;
      std::uint32_t bits = 0;
      const auto digits = name.substr(2);
      // from_chars must consume every digit and fit 32 bits, so "0x40z" or more than eight
      // significant hex digits is refused.
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
      if (error != std::errc() || end != digits.data() + digits.size()) return false;
      value |= bits;
    }
    // A trailing comma leaves an empty last name, which matches no named flag and is too short for
    // hex, so "PAT," is refused.
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// Bytes before the first zero, or the whole span when there is none.
std::size_t TextLength(std::span<const std::uint8_t> bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && bytes[n] != 0) ++n;
  return n;
}

}  // namespace

std::string_view FieldCaption(const WireField& field) { return field.label.empty() ? field.name : field.label; }

std::string FormatFieldValue(const WireField& field, std::uint32_t value) {
  // Decimal, MAC, bytes and text fall through to plain decimal digits; the byte formats get their
  // real text from FormatFieldBytes.
  switch (field.format) {
    case FieldFormat::kHex:
      return HexNumber(value);
    case FieldFormat::kScaled:
      return FormatScaled(value, field.decimals);
    case FieldFormat::kList:
      // A value missing from the list shows as its number, so an unknown code stays visible.
      if (const auto* named = FindNamed(field, value)) return std::string(named->name);
      return std::to_string(value);
    case FieldFormat::kFlags:
      return FormatFlags(field, value);
    case FieldFormat::kIpv4:
      return FormatIpv4(value);
    case FieldFormat::kDecimal:
    case FieldFormat::kBytes:
    case FieldFormat::kMac:
    case FieldFormat::kText:
      break;
  }
  return std::to_string(value);
}

std::string FormatFieldBytes(const WireField& field, std::span<const std::uint8_t> bytes) {
  // MAC text only when the span is exactly six bytes; other widths show as plain hex.
  if (field.format == FieldFormat::kMac && bytes.size() == 6) {
    MacAddress mac;
    std::copy_n(bytes.begin(), mac.size(), mac.begin());
    return FormatMac(mac);
  }
  if (field.format == FieldFormat::kText) {
    const auto text = bytes.first(TextLength(bytes));
    // Bytes that do not convert strictly show as hex in angle brackets instead of garbled text.
    if (auto utf8 = StrictGbkToUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())))
      return *utf8;
    return "<" + BytesToHexText(text.data(), text.size()) + ">";
  }
  return BytesToHexText(bytes.data(), bytes.size());
}

FieldResult ParseFieldBytes(const WireField& field, std::string_view text, std::vector<std::uint8_t>& bytes) {
  // Shared refusal naming the field and the form it needs.
  const auto refuse = [&field] {
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  };
  switch (field.format) {
    case FieldFormat::kMac: {
      const auto mac = ParseMac(text);
      // A MAC-format field of any width other than 6 is refused whatever the text.
      if (field.width != 6 || !mac) return refuse();
      bytes.assign(mac->begin(), mac->end());
      return FieldResult::Ok();
    }
    case FieldFormat::kText: {
      // A zero byte would end the stored text early when it is read back, so text holding one is
      // refused.
      if (text.find('\0') != std::string_view::npos) return refuse();
      const auto gbk = StrictUtf8ToGbk(text);
      if (!gbk)
        return FieldResult::Refused(std::string(FieldCaption(field)) + " holds characters that GBK cannot write");
      // The limit counts GBK bytes, not characters: a GBK character outside ASCII takes two.
      if (gbk->size() > field.effectiveTextLimit()) return refuse();
      bytes.assign(gbk->begin(), gbk->end());
      // Pads with zeros up to the field's width; reading stops at the first zero.
      bytes.resize(field.width, 0);
      return FieldResult::Ok();
    }
    case FieldFormat::kBytes:
      // Exactly two hex digits per byte, so a 4-byte field needs 8 digits.
      if (!IsHexText(text) || text.size() != field.width * 2) return refuse();
      bytes.clear();
      HexTextToBytes(text, bytes);
      return FieldResult::Ok();
    default:
      return FieldResult::Refused(std::string(FieldCaption(field)) + " holds a number, not bytes");
  }
}

// A mask of every bit that some flag names; zero for any format other than kFlags.
std::uint32_t NamedFlagBits(const WireField& field) {
  std::uint32_t bits = 0;
  if (field.format == FieldFormat::kFlags)
    for (const auto& v : field.values) bits |= v.value;
  return bits;
}

std::string FieldValueProblem(const WireField& field, std::uint32_t value) {
  // Only lists and ranged numbers can be wrong here; flags, addresses and byte formats report
  // nothing.
  switch (field.format) {
    case FieldFormat::kList:
      return FindNamed(field, value) ? "" : "not in list";
    case FieldFormat::kDecimal:
    case FieldFormat::kHex:
    case FieldFormat::kScaled:
      if (value < field.minimum) return "below " + FormatFieldValueWithUnit(field, field.minimum);
      if (value > field.effectiveMaximum()) return "above " + FormatFieldValueWithUnit(field, field.effectiveMaximum());
      return "";
    default:
      return "";
  }
}

std::string FormatFieldValueWithUnit(const WireField& field, std::uint32_t value) {
  std::string text = FormatFieldValue(field, value);
  if (!field.unit.empty()) text += " " + std::string(field.unit);
  if (field.format == FieldFormat::kList && !FindNamed(field, value)) text += " (not in list)";
  return text;
}

std::string FieldRangeText(const WireField& field) {
  // Lists and flags describe their names and the byte, address and text formats a fixed wording.
  // Every other format gives its minimum and maximum in its own form, such as "0.000 to 65.535"
  // for three decimals.
  if (field.format == FieldFormat::kList) {
    std::string text = "one of ";
    for (std::size_t i = 0; i < field.values.size(); ++i) {
      if (i) text += ", ";
      text += field.values[i].name;
    }
    return text;
  }
  switch (field.format) {
    case FieldFormat::kBytes:
      return std::to_string(field.width) + " bytes of hexadecimal";
    case FieldFormat::kFlags: {
      std::string text = "none or any of ";
      for (std::size_t i = 0; i < field.values.size(); ++i) text += (i ? ", " : "") + std::string(field.values[i].name);
      return text + " joined by \",\"";
    }
    case FieldFormat::kIpv4:
      return "an IPv4 address of four decimal octets 0 to 255";
    case FieldFormat::kMac:
      return "six hexadecimal pairs joined by \":\" or \"-\"";
    case FieldFormat::kText:
      return "text of at most " + std::to_string(field.effectiveTextLimit()) + " bytes in GBK";
    default:
      break;
  }
  std::string text = FormatFieldValue(field, field.minimum) + " to " + FormatFieldValue(field, field.effectiveMaximum());
  if (!field.unit.empty()) text += " " + std::string(field.unit);
  return text;
}

FieldResult CheckFieldValue(const WireField& field, std::uint64_t value) {
  if (field.format == FieldFormat::kList) {
    // A value beyond 32 bits cannot be listed, so it is tested before being narrowed for the
    // lookup.
    if (value <= 0xFFFFFFFFu && FindNamed(field, std::uint32_t(value))) return FieldResult::Ok();
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  }
  // Every other format, flags and IPv4 included, is held to minimum and effectiveMaximum.
  if (value < field.minimum || value > field.effectiveMaximum())
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  return FieldResult::Ok();
}

FieldResult ParseFieldNumber(const WireField& field, std::string_view text, std::uint64_t& parsed) {
  parsed = 0;
  switch (field.format) {
    case FieldFormat::kBytes:
    case FieldFormat::kMac:
    case FieldFormat::kText:
      return FieldResult::Refused(std::string(FieldCaption(field)) + " holds bytes, not a number");
    case FieldFormat::kFlags:
      if (!ParseFlags(field, text, parsed)) return NotANumber(field, text, "a set of named flags");
      break;
    case FieldFormat::kIpv4: {
      const auto address = ParseIpv4(text);
      if (!address) return NotANumber(field, text, "an IPv4 address");
      parsed = *address;
      break;
    }
    case FieldFormat::kList:
      // Names are tried first, case-insensitively; a plain decimal number is also read and left to
      // CheckFieldValue to match against the list.
      for (const auto& v : field.values)
        if (EqualNoCase(v.name, text)) {
          parsed = v.value;
          return FieldResult::Ok();
        }
      if (!ParseDigits(text, 10, parsed)) return NotANumber(field, text, "a listed name or number");
      break;
    case FieldFormat::kHex: {
      std::string_view digits = text;
      // An optional 0x prefix; "0x" alone keeps its x and is refused as a bad digit.
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
      if (!ParseDigits(digits, 16, parsed)) return NotANumber(field, text, "hexadecimal");
      break;
    }
    case FieldFormat::kScaled: {
      const auto point = text.find('.');
      const std::string_view whole = text.substr(0, point);
      std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
      // Zeros past the field's decimals change nothing ("12.50" for tenths);
      // any other digit there would be lost, so it is refused below.
      while (fraction.size() > field.decimals && fraction.back() == '0') fraction.remove_suffix(1);
      std::uint64_t w = 0, f = 0;
      const bool wholeOk = whole.empty() ? !fraction.empty() : ParseDigits(whole, 10, w);
      const bool fractionOk = fraction.empty() ? point == std::string_view::npos || !whole.empty()
                                               : ParseDigits(fraction, 10, f);
      if (!wholeOk || !fractionOk || fraction.size() > field.decimals)
        return NotANumber(field, text,
                          "a number with at most " + std::to_string(field.decimals) + " decimals");
      const std::uint64_t scale = PowerOfTen(field.decimals);
      // Beyond 32 bits it saturates, so the range check names the range.
      parsed = w > 0xFFFFFFFFu ? std::numeric_limits<std::uint64_t>::max()
                               : w * scale + f * PowerOfTen(field.decimals - unsigned(fraction.size()));
      break;
    }
    case FieldFormat::kDecimal: {
      std::string_view digits = text;
      unsigned base = 10;
      // Plain numbers are decimal, or hexadecimal after 0x.
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
      }
      if (!ParseDigits(digits, base, parsed)) return NotANumber(field, text, "an unsigned number");
      break;
    }
  }
  return FieldResult::Ok();
}

// Reads, range checks, and only then narrows to 32 bits, so `value` is left untouched on any
// refusal.
FieldResult ParseFieldText(const WireField& field, std::string_view text, std::uint32_t& value) {
  std::uint64_t parsed = 0;
  if (auto read = ParseFieldNumber(field, text, parsed); !read) return read;
  if (auto check = CheckFieldValue(field, parsed); !check) return check;
  value = std::uint32_t(parsed);
  return FieldResult::Ok();
}
