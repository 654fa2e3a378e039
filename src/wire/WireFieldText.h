#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireField.h"

// Text of a field's value as tools and dumps show it, and the checked reverse.

// "474.250" (scaled), "0x1A2B" (hex), "64QAM" (list; a value outside the list
// shows as its number), "12" (decimal), "PAT,SDT,0x40" (flags; unnamed bits
// as a number, "none" for no bit), "192.168.1.10" (IPv4).
std::string FormatFieldValue(const WireField& field, std::uint32_t value);
// The same with the unit appended where there is one ("474.250 MHz").
std::string FormatFieldValueWithUnit(const WireField& field, std::uint32_t value);
// "0.000 to 65.535 MS/s", or the list of names.
std::string FieldRangeText(const WireField& field);
// The label, or the name when there is no label.
std::string_view FieldCaption(const WireField& field);

// Text of the byte formats: hexadecimal (kBytes), "00-1a-2b-3c-4d-5e" (kMac),
// the text up to its zero converted from GBK (kText; bytes that are not GBK
// show as hexadecimal in angle brackets).
std::string FormatFieldBytes(const WireField& field, std::span<const std::uint8_t> bytes);
// The field's `width` bytes from text, strictly: 2 x width hexadecimal digits,
// six hex pairs joined by ":" or "-", or text that converts to GBK within the
// field's limit (zero-padded). A secret field's text is never repeated in the
// refusal.
FieldResult ParseFieldBytes(const WireField& field, std::string_view text, std::vector<std::uint8_t>& bytes);

// The bits a kFlags field names.
std::uint32_t NamedFlagBits(const WireField& field);

// Empty when `value` is one the field allows; else a short note of what is
// wrong ("not in list", "above 99999.999 MHz") for dumps and tools.
std::string FieldValueProblem(const WireField& field, std::uint32_t value);

// What a dump shows in place of a secret value.
inline constexpr std::string_view kSecretText = "(secret)";

// Refuses a value outside the field's range with a message naming the field
// and its range; nothing is ever cut to fit.
FieldResult CheckFieldValue(const WireField& field, std::uint64_t value);
// Parses strictly (decimal or 0x-hex for plain numbers, hexadecimal for hex
// fields, at most `decimals` fraction digits for scaled ones, a name or a
// listed number for lists, names joined by "," or "none" for flags, four
// decimal octets of 1 to 3 digits for IPv4 addresses) and range checks. A
// flags value holds only the named bits: the caller keeps the others.
FieldResult ParseFieldText(const WireField& field, std::string_view text, std::uint32_t& value);
// The same reading without the range check: whether the text is a value in
// the field's form at all. Absurdly large numbers saturate.
FieldResult ParseFieldNumber(const WireField& field, std::string_view text, std::uint64_t& value);
