#pragma once
#include <string_view>

#include "wire/WireField.h"

// The format's name in listings and generated code: "decimal", "hex",
// "scaled", "list", "bytes", "flags", "ipv4", "mac", "text".
std::string_view FieldFormatName(FieldFormat format);
