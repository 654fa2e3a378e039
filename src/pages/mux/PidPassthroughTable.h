#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The passthrough table of the single-table devices: a count, then entries
// of 5 bytes: input (or, on the 4-output devices, the output mask), old PID
// and new PID, big-endian. Read with 0x35 [0] -> [count, entries], written
// with 0x36 [count, entries]; the keyed form carries an output or channel
// byte first, both ways.
namespace PidPassthroughTable {

constexpr std::uint8_t kReadCommand = 0x35;
constexpr std::uint8_t kWriteCommand = 0x36;
constexpr std::size_t kMaxEntries = 200;
constexpr std::size_t kEntrySize = 5;
constexpr std::size_t kSize = 1 + kMaxEntries * kEntrySize;

constexpr WireField kCount{.name = "count", .label = "Number of entries", .offset = 0, .maximum = kMaxEntries};
inline constexpr WireField kEntryFields[] = {
    {.name = "input", .label = "Input", .offset = 0},
    {.name = "oldPid", .label = "Old PID", .offset = 1, .width = 2, .format = FieldFormat::kHex,
     .order = ByteOrder::kBig, .maximum = 0x1FFF},
    {.name = "newPid", .label = "New PID", .offset = 3, .width = 2, .format = FieldFormat::kHex,
     .order = ByteOrder::kBig, .maximum = 0x1FFF},
};
inline constexpr WireField kInput = kEntryFields[0];
inline constexpr WireField kOldPid = kEntryFields[1];
inline constexpr WireField kNewPid = kEntryFields[2];
inline constexpr WireRecordArray kEntries{.name = "entries", .offset = 1, .stride = kEntrySize,
                                         .maxCount = kMaxEntries, .countField = "count", .fields = kEntryFields};
inline constexpr WireField kKeyFields[] = {{.name = "key", .label = "Output or channel", .offset = 0}};

const WireLayout& Layout();
const WireLayout& KeyedLayout();

}  // namespace PidPassthroughTable
