/*
 * Converts passthrough tables between their wire bytes and PidPassthroughEntry lists, through
 * WireRecord with the PidPassthroughTable and PidPassthroughChunked layouts. In the single-table
 * form, one byte per entry means either the input or the output mask, chosen by maskTable. The
 * chunked form stores input minus one and a mask, in 8-bit or 16-bit fields as `wide` selects.
 */
#include "pages/mux/PidPassthroughEntries.h"

#include <algorithm>

#include "pages/mux/PidPassthroughChunked.h"
#include "pages/mux/PidPassthroughTable.h"
#include "wire/WireRecord.h"

namespace T = PidPassthroughTable;
namespace C = PidPassthroughChunked;

std::vector<PidPassthroughEntry> DecodePassthroughTable(std::span<const std::uint8_t> table, bool maskTable) {
  std::vector<PidPassthroughEntry> entries;
  const auto record = WireRecord::Decode(T::Layout(), table);
  // A buffer the layout rejects gives an empty list, the same result as a table of zero entries.
  if (!record) return entries;
  const std::size_t count = record->ElementCount(T::kEntries);
  for (std::size_t i = 0; i < count; ++i) {
    PidPassthroughEntry e;
    // Byte 0 goes to outputs for a mask table and to input otherwise. The other member keeps its
    // default, input 1 or outputs 0.
    const unsigned first = record->GetElement(T::kEntries, i, T::kInput);
    (maskTable ? e.outputs : e.input) = first;
    e.oldPid = std::uint16_t(record->GetElement(T::kEntries, i, T::kOldPid));
    e.newPid = std::uint16_t(record->GetElement(T::kEntries, i, T::kNewPid));
    entries.push_back(e);
  }
  return entries;
}

std::vector<std::uint8_t> EncodePassthroughTable(std::span<const PidPassthroughEntry> entries, bool maskTable) {
  WireRecord record(T::Layout());
  // Entries past 200 are dropped, so the count written always matches the entries encoded.
  const std::size_t count = std::min(entries.size(), T::kMaxEntries);
  record.Set(T::kCount, count);
  for (std::size_t i = 0; i < count; ++i) {
    record.SetElement(T::kEntries, i, T::kInput, maskTable ? entries[i].outputs : entries[i].input);
    record.SetElement(T::kEntries, i, T::kOldPid, entries[i].oldPid);
    record.SetElement(T::kEntries, i, T::kNewPid, entries[i].newPid);
  }
  return record.Encode();
}

std::vector<PidPassthroughEntry> DecodeChunkedPassthrough(std::span<const std::uint8_t> table, bool wide) {
  std::vector<PidPassthroughEntry> entries;
  const auto record = WireRecord::Decode(wide ? C::Layout102() : C::Layout(), table);
  if (!record) return entries;
  const WireRecordArray& array = wide ? C::kEntries102 : C::kEntries;
  const std::size_t count = record->ElementCount(array);
  // Fields are taken by position: 0 is input - 1, 1 the mask, 2 the old PID, 3 the new PID. The
  // stored input is made 1-based, so a stored 2 becomes input 3.
  for (std::size_t i = 0; i < count; ++i)
    entries.push_back({record->GetElement(array, i, array.fields[0]) + 1, record->GetElement(array, i, array.fields[1]),
                       std::uint16_t(record->GetElement(array, i, array.fields[2])),
                       std::uint16_t(record->GetElement(array, i, array.fields[3]))});
  return entries;
}

std::vector<std::uint8_t> EncodeChunkedPassthrough(std::span<const PidPassthroughEntry> entries, bool wide) {
  WireRecord record(wide ? C::Layout102() : C::Layout());
  const WireRecordArray& array = wide ? C::kEntries102 : C::kEntries;
  // Both widths hold at most 200 entries.
  const std::size_t count = std::min(entries.size(), C::kMaxEntries);
  record.Set(C::kCount, count);
  for (std::size_t i = 0; i < count; ++i) {
    // Input is written back 0-based, so input 3 is stored as 2. An input of 0 is stored as 0, the
    // same as input 1.
    record.SetElement(array, i, array.fields[0], entries[i].input > 0 ? entries[i].input - 1 : 0);
    record.SetElement(array, i, array.fields[1], entries[i].outputs);
    record.SetElement(array, i, array.fields[2], entries[i].oldPid);
    record.SetElement(array, i, array.fields[3], entries[i].newPid);
  }
  return record.Encode();
}
