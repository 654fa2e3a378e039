#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Addresses typed in the fixed "ddd.ddd.ddd.ddd" form of the pages' edits.

// Four three-character decimal fields at positions 0, 4, 8 and 12 (the
// separators are not looked at). 0 on success with the bytes in text order;
// -1 as soon as a field is 256 or more (the bytes before it are written),
// also when the text is shorter than 15 characters (nothing written).
int ParseDottedIp3(std::string_view text, std::array<std::uint8_t, 4>& bytes);
// "%03d" per byte joined by "." (192.168.000.008).
std::string FormatDottedIp3(const std::array<std::uint8_t, 4>& bytes);
