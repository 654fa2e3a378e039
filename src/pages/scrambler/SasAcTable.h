#pragma once
#include <optional>
#include <span>
#include <vector>

#include "pages/scrambler/AcTable.h"

// The AC table of the SAS devices (2048 bytes): bytes 0-1 (BE) the bytes in
// use including this 3-byte head, byte 2 the entry count, then the entries
// as in AcTable.
namespace SasAcTable {

constexpr std::size_t kSize = 2048;
constexpr std::size_t kHeadSize = 3;
constexpr std::size_t kMaxEntries = 255;

std::size_t EncodedSize(std::span<const AcEntry> entries);
bool Fits(std::span<const AcEntry> entries);
// Never reads past the table.
AcTableContents Decode(std::span<const std::uint8_t> table);
// Nothing when the entries do not fit (more than 255, or past 2048 bytes).
std::optional<std::vector<std::uint8_t>> Encode(std::span<const AcEntry> entries);
// An empty table: length 3, no entries.
std::vector<std::uint8_t> Empty();

}  // namespace SasAcTable
