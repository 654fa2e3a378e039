/*
 * Declares the byte offsets of the TS-over-IP output settings in two forms, for the layouts built
 * in IpOutputRecord.cpp. Record-form offsets are within one 159-byte record, and the record array
 * repeats them for every record. Compact head offsets are within the whole payload, while compact
 * destination offsets are within one 15-byte slot. Several addresses appear twice in the record
 * form, once as 32-byte text and once as four binary bytes.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// TS-over-IP output settings (read 0x58, write 0x59). The record form: one
// 159-byte record per destination, record 0 also carrying the device's own
// address, gateway, mask, MAC, source port and stream mode. The compact form
// of the 4/8/16-channel encoders: the local settings once, then sixteen
// 15-byte destinations, behind eight leading bytes (the count first).
namespace IpOutputRecord {

constexpr std::uint8_t kReadCommand = 0x58;
constexpr std::uint8_t kWriteCommand = 0x59;
// Every record-form offset below falls in 0-158, and kReserved ends the record at 156 + 3 = 159.
constexpr std::size_t kSize = 159;
// Eight records of 159 bytes give 1272 bytes, the full size of the record form.
constexpr std::size_t kMaxRecords = 8;

inline constexpr NamedValue kStreamModes[] = {{0, "MPTS"}, {1, "SPTS"}};

// Bytes 0-31 hold the destination as text; the same destination in binary follows at 32-35.
constexpr WireField kDestinationText{.name = "destinationText", .label = "Destination IP (text)", .offset = 0,
                                     .width = 32, .format = FieldFormat::kText};
constexpr WireField kDestination{.name = "destination", .label = "IP", .offset = 32, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kGatewayText{.name = "gatewayText", .label = "Gateway (text)", .offset = 36, .width = 32,
                                 .format = FieldFormat::kText};
constexpr WireField kMaskText{.name = "maskText", .label = "Subnet Mask (text)", .offset = 68, .width = 32,
                              .format = FieldFormat::kText};
// The destination port at bytes 100-101, between the mask text and the local address text.
constexpr WireField kPort{.name = "port", .label = "Port", .offset = 100, .width = 2};
constexpr WireField kLocalText{.name = "localText", .label = "Local IP (text)", .offset = 102, .width = 32,
                               .format = FieldFormat::kText};
constexpr WireField kLocal{.name = "local", .label = "IP Adress", .offset = 134, .width = 4, .format = FieldFormat::kIpv4};
constexpr WireField kMac{.name = "mac", .label = "MAC Adress", .offset = 138, .width = 6, .format = FieldFormat::kMac};
constexpr WireField kSourcePort{.name = "sourcePort", .label = "Source Port", .offset = 144, .width = 2};
// A whole byte at 146, with no list and no maximum.
constexpr WireField kEnable{.name = "enable", .label = "Enable", .offset = 146};
constexpr WireField kStreamMode{.name = "streamMode", .label = "Stream mode", .offset = 147,
                                .format = FieldFormat::kList, .values = kStreamModes};
// The binary gateway and mask at 148-155 repeat kGatewayText and kMaskText, which hold them as
// text at 36-67 and 68-99.
constexpr WireField kGateway{.name = "gateway", .label = "Gateway", .offset = 148, .width = 4,
                             .format = FieldFormat::kIpv4};
constexpr WireField kMask{.name = "mask", .label = "Subnet Mask", .offset = 152, .width = 4,
                          .format = FieldFormat::kIpv4};
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 156, .width = 3,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Compact form, offsets in the reply payload (the block starts at 8).
constexpr std::size_t kCompactHead = 8;
// Sixteen 15-byte slots take up 240 bytes, starting at offset 47.
constexpr std::size_t kCompactDestinations = 16;
// The count and the seven reserved bytes after it fill the 8-byte head; both carry the kZeroed
// role.
constexpr WireField kCompactCount{.name = "count", .label = "Destinations", .offset = 0, .role = FieldRole::kZeroed};
constexpr WireField kCompactHeadReserved{.name = "headReserved", .label = "Reserved", .offset = 1, .width = 7,
                                         .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};
// The compact local fields start at 8 = kCompactHead. Local, gateway and mask exist only in
// binary, with no text copies.
constexpr WireField kCompactLocal{.name = "local", .label = "IP Adress", .offset = 8, .width = 4,
                                  .format = FieldFormat::kIpv4};
constexpr WireField kCompactGateway{.name = "gateway", .label = "Gateway", .offset = 12, .width = 4,
                                    .format = FieldFormat::kIpv4};
constexpr WireField kCompactMask{.name = "mask", .label = "Subnet Mask", .offset = 16, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kCompactSourcePort{.name = "sourcePort", .label = "Source Port", .offset = 20, .width = 2};
constexpr WireField kCompactMac{.name = "mac", .label = "MAC Adress", .offset = 22, .width = 6,
                                .format = FieldFormat::kMac};
constexpr WireField kCompactStreamMode{.name = "streamMode", .label = "Stream mode", .offset = 28,
                                       .format = FieldFormat::kList, .values = kStreamModes};
// Bytes 29-46, so the first destination slot begins at 47.
constexpr WireField kCompactReserved{.name = "reserved", .label = "Reserved", .offset = 29, .width = 18,
                                     .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Within one 15-byte destination.
constexpr WireField kCompactDestination{.name = "destination", .label = "IP", .offset = 0, .width = 4,
                                        .format = FieldFormat::kIpv4};
// The port sits at bytes 4-5 of a slot, so slot 3's port is at 47 + 45 + 4 = 96.
constexpr WireField kCompactPort{.name = "port", .label = "Port", .offset = 4, .width = 2};
// Enable is only bit 0 of this byte, whereas the record form gives it a whole byte. The byte is
// shown as hex, so the other bits stay visible.
constexpr WireField kCompactFlags{.name = "flags", .label = "Flags (bit 0 enable)", .offset = 6, .format = FieldFormat::kHex};
// Bytes 7-14 fill the slot out to 15 bytes.
constexpr WireField kCompactDestinationReserved{.name = "reserved", .label = "Reserved", .offset = 7, .width = 8,
                                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// IpOutputRecords: 1 to 8 whole records (one at least).
const WireLayout& RecordsLayout();
const WireRecordArray& Records();
// IpOutputCompact: 287 bytes.
const WireLayout& CompactLayout();
// The array description for the sixteen slots, at offset 47 with stride 15.
const WireRecordArray& CompactDestinations();

}  // namespace IpOutputRecord
