#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "wire/FieldResult.h"
#include "wire/WireField.h"

// A field's value inside a run of bytes, `base` being where the field's
// record starts. Records and request bytes both read and write through these,
// so a field means the same wherever it sits. The caller makes sure the field
// lies inside the bytes.

// Numbers by width and byte order; IPv4 addresses in network order; 0 for
// byte formats.
std::uint32_t LoadFieldValue(std::span<const std::uint8_t> bytes, std::size_t base, const WireField& field);
// Range-checked; a refused value leaves the bytes unchanged.
FieldResult StoreFieldValue(std::span<std::uint8_t> bytes, std::size_t base, const WireField& field,
                            std::uint64_t value);
// The field's text in any format.
std::string LoadFieldText(std::span<const std::uint8_t> bytes, std::size_t base, const WireField& field);
// Parses strictly and stores; named flags change only their own bits.
FieldResult StoreFieldText(std::span<std::uint8_t> bytes, std::size_t base, const WireField& field,
                           std::string_view text);
