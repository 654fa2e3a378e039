#pragma once
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/HexText.h"

// printf-style formatting of tree labels.
std::string FormatLabel(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value of up to 16 hexadecimal digits; nothing for other text or more digits.
std::optional<std::uint64_t> ParseHexNumber(std::string_view text);
// Drops leading spaces, and a leading "0x"/"0X" when at least 3 characters remain.
std::string_view TrimHexValue(std::string_view value);
