/*
 * The 45-byte output block that multi-channel encoders carry in their parameter payload. It holds
 * table and multiplex flags, output identifiers, total bitrate and working time. kFields and
 * kFieldsWithIpInput are two layouts of the same bytes: the second puts the IP input fields where
 * the first has a reserved run. At moves any of these fields to where a payload places the block.
 */
#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// The 45-byte output block every multi-channel encoder carries in its
// parameter payload: inserted tables, multiplexed channels, the output's
// identifiers and bitrate, the working time and, on the 8in1 encoder with
// modulator, the IP input.
namespace EncoderOutputBlock {

// The fields in both lists end exactly here: the last reserved run covers bytes 30-44.
constexpr std::size_t kSize = 45;

inline constexpr NamedValue kTableBits[] = {{0x01, "SDT"}, {0x02, "NIT"}, {0x04, "CAT"}};
// Channel n is bit n-1 of byte 1 (CH1 = 0x01, CH8 = 0x80); channels 9-16 use byte 17 in the same
// way.
inline constexpr NamedValue kChannelBits[] = {{0x01, "CH1"}, {0x02, "CH2"}, {0x04, "CH3"}, {0x08, "CH4"},
                                              {0x10, "CH5"}, {0x20, "CH6"}, {0x40, "CH7"}, {0x80, "CH8"}};
inline constexpr NamedValue kUpperChannelBits[] = {{0x01, "CH9"},  {0x02, "CH10"}, {0x04, "CH11"}, {0x08, "CH12"},
                                                   {0x10, "CH13"}, {0x20, "CH14"}, {0x40, "CH15"}, {0x80, "CH16"}};

constexpr WireField kTables{.name = "tables", .label = "Inserted tables", .offset = 0, .format = FieldFormat::kFlags,
                            .values = kTableBits};
constexpr WireField kMux{.name = "mux", .label = "Multiplexed channels 1-8", .offset = 1,
                         .format = FieldFormat::kFlags, .values = kChannelBits};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 2, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 4, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kReserved6{.name = "reserved6", .label = "Reserved", .offset = 6, .width = 3,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Four bytes with three decimals: a stored 38000 reads 38.000 Mbps.
constexpr WireField kTotalBitrate{.name = "totalBitrate", .label = "Total Bitrate", .offset = 9, .width = 4,
                                  .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
// Reserved role, so the page does not write it; WorkingTimeText turns its seconds into text.
constexpr WireField kWorkingTime{.name = "workingTime", .label = "Working time (s)", .offset = 13, .width = 4,
                                 .role = FieldRole::kReserved};
constexpr WireField kMuxUpper{.name = "muxUpper", .label = "Multiplexed channels 9-16", .offset = 17,
                              .format = FieldFormat::kFlags, .values = kUpperChannelBits};
// Covers bytes 18-29, exactly the span that the IP address, port and MAC take in
// kFieldsWithIpInput.
constexpr WireField kReserved18{.name = "reserved18", .label = "Reserved", .offset = 18, .width = 12,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// The 8in1 encoder with modulator keeps its IP input in bytes 18-29.
constexpr WireField kIpInputAddress{.name = "ipInputAddress", .label = "IP input address", .offset = 18, .width = 4,
                                    .format = FieldFormat::kIpv4};
// Big-endian: port 1234 (0x04D2) is stored as bytes 04 D2.
constexpr WireField kIpInputPort{.name = "ipInputPort", .label = "IP input port", .offset = 22, .width = 2,
                                 .order = ByteOrder::kBig};
constexpr WireField kIpInputMac{.name = "ipInputMac", .label = "IP input MAC", .offset = 24, .width = 6,
                                .format = FieldFormat::kMac};
constexpr WireField kReserved30{.name = "reserved30", .label = "Reserved", .offset = 30, .width = 15,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Ten fields with the reserved run at 18; the list after it swaps that run for the three IP input
// fields, giving twelve.
constexpr std::array<WireField, 10> kFields{kTables,       kMux,      kTsId,       kNetworkId, kReserved6,
                                            kTotalBitrate, kWorkingTime, kMuxUpper, kReserved18, kReserved30};
constexpr std::array<WireField, 12> kFieldsWithIpInput{kTables,      kMux,         kTsId,           kNetworkId,
                                                       kReserved6,   kTotalBitrate, kWorkingTime,  kMuxUpper,
                                                       kIpInputAddress, kIpInputPort, kIpInputMac, kReserved30};

// The block's field `field` where a payload carries the block at `base`.
constexpr WireField At(const WireField& field, std::size_t base) {
  // Copies the field and adds `base` to its offset: kTsId with base 100 gives offset 102.
  WireField f = field;
  f.offset += base;
  return f;
}

}  // namespace EncoderOutputBlock
