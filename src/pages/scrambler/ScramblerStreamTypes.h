#pragma once
#include <cstdint>
#include <string_view>

// The stream type names the scrambler pages show; `other` for a type they do
// not name ("User Define Data" on the ASI scramblers, "Unknow Type" on the
// SAS pages).
std::string_view ScramblerStreamTypeName(std::uint8_t type, std::string_view other = "User Define Data");
