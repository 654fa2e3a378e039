#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hexadecimal text as the pages show and read it: digits "0"-"9", "a"-"f",
// "A"-"F", never a "0x" prefix. These routines are lenient by design (a
// non-digit counts as 0); callers that must refuse bad text check it first
// with IsHexText.

// 0..15 for a hexadecimal digit, 0 for any other character.
int HexDigitValue(char c);
bool IsHexDigit(char c);
// First digit x 16 + second digit.
std::uint8_t HexPairToByte(char high, char low);
// Empty: 0; one character: its digit; longer: the first two as a pair.
std::uint8_t HexTextToByte(std::string_view text);
// Pairs from the left shifted in from the right (an odd length takes its first
// character alone); empty text or more than 8 characters give 0.
std::uint32_t ParseHexValue(std::string_view text);
// One digit at a time from the first 8 characters at most.
std::uint32_t ParseHexNibbles(std::string_view text);
// One digit at a time from the first 4 characters at most (PIDs and other
// 16-bit identifiers).
std::uint16_t ParseHex16(std::string_view text);
// 1 and the ParseHex16 value when the text is made only of hexadecimal
// digits; otherwise 0 with value 0.
int ParseHex16Checked(std::string_view text, std::uint16_t& value);
// Digits from the start until the first other character or after 4 digits;
// 1 when at least one digit was read, else 0 (value 0).
int ParseHexPrefix(std::string_view text, std::uint16_t& value);
// The bytes the text spells (odd length: the first character alone is the
// first byte); "1abc" gives 1A BC, "abc" gives 0A BC. Returns the count.
std::size_t HexTextToBytes(std::string_view text, std::vector<std::uint8_t>& out);
// "%02x" per byte, no separators.
std::string BytesToHexText(const std::uint8_t* bytes, std::size_t count);
// True when every character is a hexadecimal digit (also for empty text).
bool IsHexText(std::string_view text);
