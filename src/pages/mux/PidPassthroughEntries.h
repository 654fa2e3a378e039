#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "wire/WireLayout.h"

// One passthrough rule: from input `input` (1-based) PID `oldPid` goes out
// as `newPid`; `outputs` is the output mask where the table has one.
struct PidPassthroughEntry {
  unsigned input = 1;
  unsigned outputs = 0;
  std::uint16_t oldPid = 0;
  std::uint16_t newPid = 0;
  bool operator==(const PidPassthroughEntry&) const = default;
};

// The entries of a table (PidPassthroughTable: byte 0 input or mask as
// `maskTable` says; PidPassthroughChunked(102): input - 1 and mask), the
// count bounded by 200 and by the bytes present.
std::vector<PidPassthroughEntry> DecodePassthroughTable(std::span<const std::uint8_t> table, bool maskTable);
std::vector<PidPassthroughEntry> DecodeChunkedPassthrough(std::span<const std::uint8_t> table, bool wide);
// The table bytes, count first (at most 200 entries are written).
std::vector<std::uint8_t> EncodePassthroughTable(std::span<const PidPassthroughEntry> entries, bool maskTable);
std::vector<std::uint8_t> EncodeChunkedPassthrough(std::span<const PidPassthroughEntry> entries, bool wide);
