/*
 * Assembles the two constant layouts, the 237-byte settings record and the status frame, from the
 * header's field constants, and hands each out through its Layout() function. The settings layout
 * pairs the read and write commands, sends a single zero byte as the read request, appends a
 * single zero byte to each write, and places the record at kRecordOffset in the reply. The status
 * layout has a read command only and no write command.
 */
#include "pages/modulator/Dtmb4Settings.h"

namespace Dtmb4Settings {

namespace {

// Covers byte 6, between frame mode at 5 and inversion at 7.
constexpr WireField kReserved6{.name = "reserved6", .label = "Reserved", .offset = 6, .format = FieldFormat::kBytes,
                               .role = FieldRole::kReserved};
// Bytes 12 to 44, from just after the network field up to the channel array at 45.
constexpr WireField kReserved12{.name = "reserved12", .label = "Reserved", .offset = 12, .width = 33,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Bytes 189 to 236: six 24-byte channels starting at 45 end at 45 + 6 × 24 = 189, and 189 + 48 =
// 237 closes the record.
constexpr WireField kReserved189{.name = "reserved189", .label = "Reserved", .offset = 189, .width = 48,
                                 .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// PID tracking lives inside the first channel entry: the page reads it by
// its own field, the table keeps fields clear of the channel records.
constexpr WireField kFields[] = {kStatusSelector, kEnables,    kPower,      kConstellation, kFrameMode,
                                 kReserved6,      kInversion,  kInterleaving, kPilot,       kCarrierMode,
                                 kNetwork,        kReserved12, kReserved189};
constexpr WireRecordArray kArrays[] = {kChannels};

constexpr std::uint8_t kRequest[] = {0};
constexpr std::uint8_t kWriteTail[] = {0};

// Minimum length is the full size here, unlike the status frame.
constexpr WireLayout kLayout{.name = "Dtmb4Settings",
                             .description = "Multi-channel DTMB modulators: shared DTMB parameters, six channels",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest},
                             .recordOffset = kRecordOffset,
                             .writeSuffix = {.initial = kWriteTail}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

namespace Status {
namespace {
constexpr WireField kFields[] = {kLocked};
constexpr WireRecordArray kArrays[] = {kBitrates};
// Minimum length is kShortSize, 5 bytes, which is the lock byte plus the first 4-byte bitrate, so
// the short frame decodes; the full 17 bytes is 1 + 4 × 4.
constexpr WireLayout kLayout{.name = "Dtmb4Status",
                             .description = "Status of the multi-channel DTMB modulators: locks, bitrates",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kShortSize,
                             .fields = kFields,
                             .arrays = kArrays};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace Status

}  // namespace Dtmb4Settings
