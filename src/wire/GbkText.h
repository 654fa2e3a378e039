#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text in code page 936 (GBK), the devices' and older installations' code
// page, through the C library's iconv. Every conversion between code pages in
// the program goes through ConvertText, so there is one place that knows how
// iconv reports trouble.

enum class TextEncoding { kGbk, kUtf8, kUcs2Be };

enum class ConversionMode {
  kStrict,   // nothing when a byte is not valid in the source or a character has no counterpart
  kLenient,  // each such character shows as "?" and the rest converts
};

// In lenient mode the result is always set. A character that does not convert
// costs one "?" per character (a whole UTF-8 sequence, a 16-bit unit of
// UCS-2), not one per byte.
std::optional<std::string> ConvertText(std::string_view input, TextEncoding to, TextEncoding from,
                                       ConversionMode mode);

// The common directions.
std::optional<std::string> StrictGbkToUtf8(std::string_view gbk);
std::optional<std::string> StrictUtf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF). Plain ASCII is valid.
bool IsValidUtf8(std::string_view text);
