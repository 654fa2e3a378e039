#include "pages/scrambler/SasAcTable.h"

#include <algorithm>

#include "link/ReplyView.h"

namespace SasAcTable {

std::size_t EncodedSize(std::span<const AcEntry> entries) {
  // The AcTable's 2-byte head grows by one byte: the count moves to byte 2.
  return AcTable::EncodedSize(entries) + 1;
}

bool Fits(std::span<const AcEntry> entries) {
  if (entries.size() > kMaxEntries) return false;
  for (const AcEntry& e : entries)
    if (e.name.size() > 255 || e.data.size() > AcTable::kMaxDataLength) return false;
  return EncodedSize(entries) <= kSize;
}

AcTableContents Decode(std::span<const std::uint8_t> table) {
  if (table.size() < kHeadSize) return {{}, AcFault{0, "table shorter than its head"}};
  // The same entries behind a one-byte count: read them as an AcTable whose
  // count word is that byte.
  std::vector<std::uint8_t> shifted(table.begin() + 1, table.begin() + std::min(table.size(), kSize));
  shifted[0] = 0;
  AcTableContents contents = AcTable::Decode(shifted);
  if (contents.fault) contents.fault->offset += 1;
  return contents;
}

std::optional<std::vector<std::uint8_t>> Encode(std::span<const AcEntry> entries) {
  if (!Fits(entries)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> plain = AcTable::Encode(entries);
  if (!plain) return std::nullopt;
  std::vector<std::uint8_t> table(kSize, 0);
  std::copy(plain->begin() + 1, plain->begin() + (kSize - 1), table.begin() + 2);
  const std::size_t used = EncodedSize(entries);
  StoreU16(table.data(), std::uint16_t(used), ByteOrder::kBig);
  table[2] = std::uint8_t(entries.size());
  return table;
}

std::vector<std::uint8_t> Empty() { return *Encode({}); }

}  // namespace SasAcTable
