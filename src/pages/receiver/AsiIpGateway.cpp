/*
 * Turns the gateway's field declarations into two layouts. The settings layout is one head byte
 * followed by eight 124-byte channel records starting at byte 1. The status layout is one lock
 * byte followed by eight four-byte bitrates. Records and Bitrates expose the two arrays, so
 * per-channel values are reached by element index with offsets inside the record.
 */
#include "pages/receiver/AsiIpGateway.h"

namespace AsiIpGateway {

namespace {
constexpr WireField kHeadFields[] = {kHead};
// All eight records share this field list, including the local network fields that only record 0
// uses.
constexpr WireField kRecordFields[] = {kDestination, kPort, kEnable, kLocal, kSourcePort, kMac, kGateway, kMask};
// Offset 1 skips the head byte. Record i starts at 1 + 124*i, so record 7 ends at byte 993, which
// is kSize.
constexpr WireRecordArray kRecords[] = {
    {.name = "channels", .offset = 1, .stride = kRecordSize, .maxCount = kChannels, .fields = kRecordFields}};
constexpr WireLayout kLayout{.name = "AsiIpGateway",
                             .description = "ASI-IP gateway: eight destinations, local network settings in channel 1",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kHeadFields,
                             .arrays = kRecords};

constexpr WireField kStatusFields[] = {kLock};
constexpr WireField kBitrateFields[] = {kKbps};
// Bitrate i sits at 1 + 4*i. The last one ends at byte 33, which is kStatusSize.
constexpr WireRecordArray kBitrates[] = {
    {.name = "bitrates", .offset = 1, .stride = 4, .maxCount = kChannels, .fields = kBitrateFields}};
constexpr WireLayout kStatus{.name = "AsiIpGatewayStatus",
                             .description = "ASI-IP gateway status: lock bit and bitrate per channel",
                             .readCommand = kStatusCommand,
                             .size = kStatusSize,
                             .minimumLength = kStatusSize,
                             .fields = kStatusFields,
                             .arrays = kBitrates};
}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireRecordArray& Records() { return kRecords[0]; }
const WireLayout& StatusLayout() { return kStatus; }
const WireRecordArray& Bitrates() { return kBitrates[0]; }

}  // namespace AsiIpGateway
