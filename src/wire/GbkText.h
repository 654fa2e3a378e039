#pragma once
#include <optional>
#include <string>
#include <string_view>

// Code page 936 (GBK) through the C library's iconv. Nothing when the bytes
// are not valid in the source encoding or cannot be written in the target.
std::optional<std::string> StrictGbkToUtf8(std::string_view gbk);
std::optional<std::string> StrictUtf8ToGbk(std::string_view utf8);
