#pragma once
#include "wire/WireField.h"

// The table insertion byte of modulator and encoder outputs: a set bit makes
// the device insert its locally edited table into that output. Other bits
// are kept as read.
inline constexpr NamedValue kTableInsertBits[] = {
    {0x01, "PAT"}, {0x02, "SDT"}, {0x04, "NIT"}, {0x08, "PMT"}, {0x10, "CAT"}};

// Bit masks in the order the pages lay out their boxes.
inline constexpr std::uint8_t kInsertPatBit = 0x01;
inline constexpr std::uint8_t kInsertSdtBit = 0x02;
inline constexpr std::uint8_t kInsertNitBit = 0x04;
inline constexpr std::uint8_t kInsertPmtBit = 0x08;
inline constexpr std::uint8_t kInsertCatBit = 0x10;
