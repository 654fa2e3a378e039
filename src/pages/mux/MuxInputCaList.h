#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The CA systems found in one analysed input: 0x24 [channel] -> [channel,
// count, count x (CA system id, CA PID)], little-endian, at most 4 entries.
namespace MuxInputCaList {

constexpr std::uint8_t kReadCommand = 0x24;
constexpr std::size_t kSize = 18;
constexpr std::size_t kMinimum = 2;
constexpr std::size_t kMaxEntries = 4;

constexpr WireField kChannel{.name = "channel", .label = "Channel", .offset = 0, .minimum = 1, .maximum = 16};
constexpr WireField kCount{.name = "count", .label = "Number of CA entries", .offset = 1, .maximum = kMaxEntries};
inline constexpr WireField kEntryFields[] = {
    {.name = "id", .label = "CA system ID", .offset = 0, .width = 2, .format = FieldFormat::kHex},
    {.name = "pid", .label = "CA PID", .offset = 2, .width = 2, .format = FieldFormat::kHex, .maximum = 0x1FFF},
};
inline constexpr WireField kEntryId = kEntryFields[0];
inline constexpr WireField kEntryPid = kEntryFields[1];
inline constexpr WireRecordArray kEntries{.name = "entries", .offset = 2, .stride = 4, .maxCount = kMaxEntries,
                                         .countField = "count", .fields = kEntryFields};

const WireLayout& Layout();

}  // namespace MuxInputCaList
