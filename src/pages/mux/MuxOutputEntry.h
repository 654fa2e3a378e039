#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/FieldResult.h"
#include "wire/WireField.h"

class WireRecord;

// What the output settings pages show and take in an output block, wherever
// a form carries it (`base`: the block's first byte in the record).
inline constexpr std::string_view kOutputBitrateErrorMessage = "Output bitrate error!";

// "Total Bitrate:" in Mbit/s to kbit/s: digits and at most one "."; the
// fraction is padded to three digits, and digits past them must be zeros.
// Nothing for anything else: an empty text, a lone ".", a second ".",
// another character, or a value beyond 4294967.295 (the field's four bytes).
std::optional<std::uint32_t> ParseOutputBitrateKbps(std::string_view text);

struct OutputBlockTexts {
  std::string bitrate;    // "%d.%03d" Mbit/s
  std::string tsId;       // "%x"
  std::string networkId;  // "%x"
  std::string ipInsert;   // decimal
};

OutputBlockTexts OutputBlockFromRecord(const WireRecord& record, std::size_t base);
// Writes the typed texts into the block; the first refusal is returned with
// its message and the record is then not to be sent.
FieldResult ApplyOutputBlock(WireRecord& record, std::size_t base, const OutputBlockTexts& texts);
