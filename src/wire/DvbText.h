#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/GbkText.h"  // GbkToUtf8 and Utf8ToGbk

// Service and provider names as devices carry them (character tables after
// EN 300 468 Annex A). Text on this side of the routines is in code page 936
// (GBK), as the devices' single-byte names are; GbkToUtf8 and Utf8ToGbk
// bridge to the desktop's Unicode.

// First byte 0x10 or 0x11: the rest read as 16-bit big-endian characters (at
// most 64, (length - 1) / 2 of them, ending early at a zero character),
// converted to GBK; result 1. Any other first byte: the bytes copied
// unchanged; result 0. `length` 0 means up to the first zero byte; a length
// beyond the span is cut to it. `keepTablePrefix` is the multiplex page's
// variant: the character-table byte stays in front of the copied bytes.
int DecodeDvbText(std::span<const std::uint8_t> bytes, std::size_t length, std::string& text,
                  bool keepTablePrefix = false);
// 0x11, the characters as 16-bit big-endian values, a 16-bit zero; returns
// the position after the zero (the count of bytes appended to `out`).
std::size_t EncodeDvbText(std::u16string_view text, std::vector<std::uint8_t>& out);
// Same, from UTF-8 text. Characters beyond the 16-bit plane become "?".
std::size_t EncodeDvbTextUtf8(std::string_view utf8, std::vector<std::uint8_t>& out);
// The field length minus its trailing zero bytes.
std::size_t TrimmedLength(const std::uint8_t* field, std::size_t length);
