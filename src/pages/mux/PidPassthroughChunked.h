#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The passthrough table of the multi-channel devices as its buffer holds it
// (it travels in chunks, ChunkedTableTransfer): entry count (16 bits), then
// per entry input - 1, output mask, old PID and new PID, big-endian; 6-byte
// entries, or 8-byte ones (16-bit input and mask) on the IP QAM modulators.
namespace PidPassthroughChunked {

constexpr std::uint8_t kReadCommand = 0x35;
constexpr std::uint8_t kWriteCommand = 0x36;
constexpr std::size_t kMaxEntries = 200;
constexpr std::size_t kHeadSize = 2;
constexpr std::size_t kEntrySize = 6;
constexpr std::size_t kEntrySize102 = 8;
constexpr std::size_t kSize = kHeadSize + kMaxEntries * kEntrySize;        // 1202
constexpr std::size_t kSize102 = kHeadSize + kMaxEntries * kEntrySize102;  // 1602

constexpr WireField kCount{.name = "count", .label = "Number of entries", .offset = 0, .width = 2,
                           .order = ByteOrder::kBig, .maximum = kMaxEntries};
constexpr WireField PidField(std::string_view name, std::string_view label, std::size_t offset) {
  return {.name = name, .label = label, .offset = offset, .width = 2, .format = FieldFormat::kHex,
          .order = ByteOrder::kBig, .maximum = 0x1FFF};
}
inline constexpr WireField kEntryFields[] = {
    {.name = "input", .label = "Input - 1", .offset = 0},
    {.name = "outputs", .label = "Output mask", .offset = 1, .format = FieldFormat::kHex},
    PidField("oldPid", "Old PID", 2),
    PidField("newPid", "New PID", 4),
};
inline constexpr WireField kEntryFields102[] = {
    {.name = "input", .label = "Input - 1", .offset = 0, .width = 2, .order = ByteOrder::kBig},
    {.name = "outputs", .label = "Output mask", .offset = 2, .width = 2, .format = FieldFormat::kHex,
     .order = ByteOrder::kBig},
    PidField("oldPid", "Old PID", 4),
    PidField("newPid", "New PID", 6),
};
inline constexpr WireRecordArray kEntries{.name = "entries", .offset = kHeadSize, .stride = kEntrySize,
                                         .maxCount = kMaxEntries, .countField = "count", .fields = kEntryFields};
inline constexpr WireRecordArray kEntries102{.name = "entries", .offset = kHeadSize, .stride = kEntrySize102,
                                            .maxCount = kMaxEntries, .countField = "count",
                                            .fields = kEntryFields102};

const WireLayout& Layout();
const WireLayout& Layout102();

}  // namespace PidPassthroughChunked
