/*
 * Encodes and decodes two tables. The AC table is a big-endian entry count, then entries packed
 * back to back, each a name-length byte, the name, a data-length byte and the data. The ECM ID
 * table is a big-endian count, then one big-endian 16-bit ID per entry. Fits bounds each length by
 * its one-byte field and the total by the table size; Encode refuses anything that fails it, and
 * Decode stops at the first entry that would run past the table.
 */
#include "pages/scrambler/AcTable.h"

#include <algorithm>

#include "link/ReplyView.h"

namespace AcTable {

// A name "x" with one data byte takes 2 + 1 + 1 = 4 bytes.
std::size_t EntrySize(const AcEntry& entry) { return 2 + entry.name.size() + entry.data.size(); }

std::size_t EncodedSize(std::span<const AcEntry> entries) {
  std::size_t size = kHeadSize;
  for (const AcEntry& e : entries) size += EntrySize(e);
  return size;
}

bool Fits(std::span<const AcEntry> entries) {
  for (const AcEntry& e : entries)
    if (e.name.size() > 255 || e.data.size() > kMaxDataLength) return false;
  return EncodedSize(entries) <= kSize;
}

AcTableContents Decode(std::span<const std::uint8_t> table) {
  AcTableContents out;
  // Bytes past kSize are never read, even when the span is longer.
  const std::size_t limit = std::min(table.size(), kSize);
  if (limit < kHeadSize) {
    out.fault = AcFault{0, "table shorter than its count"};
    return out;
  }
  const std::size_t count = LoadU16(table.data(), ByteOrder::kBig);
  std::size_t at = kHeadSize;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = at;
    if (at >= limit) {
      out.fault = AcFault{start, "entry " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                     " starts past the table"};
      // On a fault the entries already decoded stay in the result.
      break;
    }
    const std::size_t nameLength = table[at++];
    // The + 1 covers the data-length byte: a 3-byte name read at 2045 needs 2045 + 3 + 1 = 2049 >
    // 2048 and stops.
    if (at + nameLength + 1 > limit) {
      out.fault = AcFault{start, "entry " + std::to_string(i + 1) + " runs past the table"};
      break;
    }
    AcEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(table.data() + at), nameLength);
    at += nameLength;
    const std::size_t dataLength = table[at++];
    if (at + dataLength > limit) {
      out.fault = AcFault{start, "entry " + std::to_string(i + 1) + " runs past the table"};
      break;
    }
    entry.data.assign(table.begin() + at, table.begin() + at + dataLength);
    at += dataLength;
    out.entries.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Encode(std::span<const AcEntry> entries) {
  if (!Fits(entries)) return std::nullopt;
  std::vector<std::uint8_t> table(kSize, 0);
  if (entries.empty()) return table;
  StoreU16(table.data(), std::uint16_t(entries.size()), ByteOrder::kBig);
  std::size_t at = kHeadSize;
  for (const AcEntry& e : entries) {
    table[at++] = std::uint8_t(e.name.size());
    std::copy(e.name.begin(), e.name.end(), table.begin() + at);
    at += e.name.size();
    table[at++] = std::uint8_t(e.data.size());
    std::copy(e.data.begin(), e.data.end(), table.begin() + at);
    at += e.data.size();
  }
  return table;
}

}  // namespace AcTable

namespace EcmIdTable {

std::vector<std::uint16_t> Decode(std::span<const std::uint8_t> table, std::size_t entries) {
  // Entries the table gives no ID for keep 1.
  std::vector<std::uint16_t> ids(entries, 1);
  if (table.size() < 2) return ids;
  const std::size_t count = LoadU16(table.data(), ByteOrder::kBig);
  // A count of 5 with 3 entries reads 3 IDs, and a 10-byte table holds at most 4.
  const std::size_t present = std::min({count, entries, (std::min(table.size(), kSize) - 2) / 2});
  for (std::size_t i = 0; i < present; ++i) ids[i] = LoadU16(table.data() + 2 + 2 * i, ByteOrder::kBig);
  return ids;
}

void Apply(std::span<const std::uint8_t> table, std::vector<AcEntry>& entries) {
  const std::vector<std::uint16_t> ids = Decode(table, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].ecmId = ids[i];
}

std::vector<std::uint8_t> Encode(std::span<const AcEntry> entries) {
  std::vector<std::uint8_t> table(kSize, 0);
  // At most 511 IDs are stored; entries past that get none.
  const std::size_t count = std::min(entries.size(), (kSize - 2) / 2);
  if (count == 0) return table;
  StoreU16(table.data(), std::uint16_t(count), ByteOrder::kBig);
  for (std::size_t i = 0; i < count; ++i) StoreU16(table.data() + 2 + 2 * i, entries[i].ecmId, ByteOrder::kBig);
  return table;
}

}  // namespace EcmIdTable
