#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One access-criteria entry: a name and the bytes the ECMG is given. The ECM
// ID travels only in list files (EcmIdTable), never to a device.
struct AcEntry {
  std::string name;
  std::vector<std::uint8_t> data;
  std::uint16_t ecmId = 1;

  bool operator==(const AcEntry&) const = default;
};

// A fault found while reading a table, at a byte offset of the table.
struct AcFault {
  std::size_t offset = 0;
  std::string text;
};

// What a table decode found: the entries it could read whole, and the fault
// that stopped it, if any.
struct AcTableContents {
  std::vector<AcEntry> entries;
  std::optional<AcFault> fault;
};

// The AC table of the ASI scramblers (2048 bytes): bytes 0-1 the entry count
// (BE), then [name length][name][data length][data] per entry.
namespace AcTable {

constexpr std::size_t kSize = 2048;
constexpr std::size_t kHalf = 1024;
constexpr std::size_t kHeadSize = 2;
constexpr std::size_t kMaxNameLength = 128;
constexpr std::size_t kMaxDataLength = 255;

// Bytes one entry takes in a table.
std::size_t EntrySize(const AcEntry& entry);
// Bytes the whole table takes with these entries.
std::size_t EncodedSize(std::span<const AcEntry> entries);
// False when the entries would not fit a table (or a length would not fit its byte).
bool Fits(std::span<const AcEntry> entries);

// Never reads past the table: an entry running past it stops the decode with a fault.
AcTableContents Decode(std::span<const std::uint8_t> table);
// The 2048-byte table, or nothing when the entries do not fit.
std::optional<std::vector<std::uint8_t>> Encode(std::span<const AcEntry> entries);

}  // namespace AcTable

// ECM IDs beside an AcTable (1024 bytes): bytes 0-1 the count (BE), then one
// u16 BE ID per entry, in table order.
namespace EcmIdTable {

constexpr std::size_t kSize = 1024;

// The IDs of `entries` entries: those past the table's count (or its bytes) read as 1.
std::vector<std::uint16_t> Decode(std::span<const std::uint8_t> table, std::size_t entries);
// Gives each entry its ID from the table.
void Apply(std::span<const std::uint8_t> table, std::vector<AcEntry>& entries);
std::vector<std::uint8_t> Encode(std::span<const AcEntry> entries);

}  // namespace EcmIdTable
