/*
 * Assembles the fields declared in IpOutputRecord.h into the two WireLayouts for commands
 * 0x58/0x59 and hands them out through accessors. The record form has no head fields, only one
 * array of up to eight 159-byte records at offset 0. The compact form has head and local fields,
 * followed by an array of sixteen 15-byte destinations.
 */
#include "pages/encoder/IpOutputRecord.h"

namespace IpOutputRecord {

namespace {

constexpr WireField kRecordFields[] = {kDestinationText, kDestination, kGatewayText, kMaskText, kPort,
                                       kLocalText,       kLocal,       kMac,         kSourcePort, kEnable,
                                       kStreamMode,      kGateway,     kMask,        kReserved};
// The stride equals the record size, so record n starts at n * 159; for example, record 2 starts
// at 318.
constexpr WireRecordArray kRecords[] = {
    {.name = "records", .offset = 0, .stride = kSize, .maxCount = kMaxRecords, .fields = kRecordFields}};

constexpr WireField kCompactFields[] = {kCompactCount,      kCompactHeadReserved, kCompactLocal,      kCompactGateway,
                                        kCompactMask,       kCompactSourcePort,   kCompactMac,        kCompactStreamMode,
                                        kCompactReserved};
constexpr WireField kDestinationFields[] = {kCompactDestination, kCompactPort, kCompactFlags, kCompactDestinationReserved};
// 47 is the 8-byte head plus the 39 local bytes at 8-46. Destination n starts at 47 + 15n, so the
// last one starts at 272.
constexpr WireRecordArray kDestinations[] = {{.name = "destinations", .offset = kCompactHead + 39, .stride = 15,
                                              .maxCount = kCompactDestinations, .fields = kDestinationFields}};

// The size covers all eight records (1272 bytes), while minimumLength covers only one record.
constexpr WireLayout kRecordsLayout{.name = "IpOutputRecords",
                                    .description = "TS-over-IP output: one record per destination",
                                    .readCommand = kReadCommand,
                                    .writeCommand = kWriteCommand,
                                    .size = kSize * kMaxRecords,
                                    .minimumLength = kSize,
                                    .arrays = kRecords};
// The size and minimumLength are both 287 (47 + 15 * 16), so this form always spans all sixteen
// slots.
constexpr WireLayout kCompact{.name = "IpOutputCompact",
                              .description = "TS-over-IP output of the 4/8/16-channel encoders",
                              .readCommand = kReadCommand,
                              .writeCommand = kWriteCommand,
                              .size = kCompactHead + 39 + 15 * kCompactDestinations,
                              .minimumLength = kCompactHead + 39 + 15 * kCompactDestinations,
                              .fields = kCompactFields,
                              .arrays = kDestinations};

}  // namespace

const WireLayout& RecordsLayout() { return kRecordsLayout; }
// Returns the single array element, so callers can walk the records without going through the
// layout.
const WireRecordArray& Records() { return kRecords[0]; }
const WireLayout& CompactLayout() { return kCompact; }
const WireRecordArray& CompactDestinations() { return kDestinations[0]; }

}  // namespace IpOutputRecord
