#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Output settings of the multiplexers ("Output Set", read 0x33 with [0],
// written with 0x34): the output's total bitrate, TS ID, original network ID,
// IP insertion and the PSI/SI tables the device inserts. The two-output and
// multi-output forms carry the same block (bytes 0-9, and 10 where a form
// has the table flags) at other offsets.
namespace MuxOutputSettings {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kSize = 11;
// The block without the table flags, as the two-output form carries it.
constexpr std::size_t kBlockSize = 10;

inline constexpr NamedValue kTableBits[] = {
    {0x01, "PAT"}, {0x02, "SDT"}, {0x04, "NIT"}, {0x08, "PMT"}, {0x10, "CAT"}};

constexpr WireField kBitrate{.name = "bitrate", .label = "Total Bitrate", .offset = 0, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbit/s"};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 4, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 6, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kIpInsert{.name = "ipInsert", .label = "IP Insert", .offset = 8, .width = 2};
constexpr WireField kTables{.name = "tables", .label = "Inserted tables", .offset = 10,
                            .format = FieldFormat::kFlags, .values = kTableBits};

inline constexpr std::array<WireField, 4> kBlockFields{kBitrate, kTsId, kNetworkId, kIpInsert};
inline constexpr std::array<WireField, 5> kFields{kBitrate, kTsId, kNetworkId, kIpInsert, kTables};

// The single-output form: request [0], the 11-byte block both ways.
const WireLayout& Layout();

}  // namespace MuxOutputSettings
