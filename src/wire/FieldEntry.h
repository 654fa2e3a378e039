#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/FieldResult.h"
#include "wire/WireField.h"

class WireRecord;

// The one check every typed number goes through, on every page and in the
// command-line tool alike: the text must be a number in the field's form
// (digits, one point and at most the field's decimals for scaled fields,
// hexadecimal digits for hex fields, no sign, nothing else) and its value
// must fit the field. Any refusal reads "<field> must be between <min> and
// <max>.", whether the text is not a number or the number is out of range.

// "<field> must be between <min> and <max>." (a list field names its entries).
std::string RangeRefusalText(const WireField& field);

// True when `text` (spaces around it aside) is a number in the field's form;
// the value is not checked.
bool IsFieldEntryText(const WireField& field, std::string_view text);

// Parses and range-checks typed text; a refusal leaves `value` unchanged.
FieldResult ParseFieldEntry(const WireField& field, std::string_view text, std::uint32_t& value);

// A value for the field, refused in the one wording when it does not fit.
FieldResult CheckFieldEntry(const WireField& field, std::uint64_t value);
// Sets a checked value; a refusal leaves the record unchanged.
FieldResult SetFieldEntry(WireRecord& record, const WireField& field, std::uint64_t value);
// Parses typed text and sets it.
FieldResult ApplyFieldEntry(WireRecord& record, const WireField& field, std::string_view text);
