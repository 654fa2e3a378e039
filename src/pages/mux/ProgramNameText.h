#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Program names of the multiplex records as the operator sees and types them
// (UTF-8). With "prg name keep code type" unchecked a name reads through the
// DVB character tables and code page 936; checked, its bytes show as they
// are, ASCII as itself and every other byte (and the backslash) as "\xNN",
// so a name in any code page survives an edit unchanged.
namespace ProgramNameText {

// `field` is the name field; the name ends at its first zero.
std::string Show(std::span<const std::uint8_t> field, bool keepCodeType);
// The bytes to store, without the terminating zero; nothing, with `error`
// set, when the text cannot be encoded. A name that came in a DVB character
// table (first byte 0x10 or 0x11, `wasDvbText`) goes back in one.
std::optional<std::vector<std::uint8_t>> Encode(std::string_view text, bool keepCodeType, bool wasDvbText,
                                                std::string& error);

}  // namespace ProgramNameText
