#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Settings of the eight-channel ASI-to-IP gateway (read 0x58, write 0x59,
// 993 bytes): a leading byte the device ignores (written as zero), then
// eight 124-byte channel records, each with its destination, port and
// enable byte. Record 0 alone also carries the device's own address, source
// port, MAC, gateway and mask; in the others those bytes mean nothing and go
// back as read. Status (0x40, get-only, 33 bytes): a lock bit per channel,
// then each channel's bitrate in kbit/s.
namespace AsiIpGateway {

constexpr std::uint8_t kReadCommand = 0x58;
constexpr std::uint8_t kWriteCommand = 0x59;
constexpr std::uint8_t kStatusCommand = 0x40;
constexpr std::size_t kChannels = 8;
constexpr std::size_t kRecordSize = 124;
constexpr std::size_t kSize = 1 + kChannels * kRecordSize;
constexpr std::size_t kStatusSize = 1 + 4 * kChannels;

constexpr WireField kHead{.name = "head", .label = "Reserved", .offset = 0, .role = FieldRole::kZeroed};
// Within one channel record.
constexpr WireField kDestination{.name = "destination", .label = "Destination IP", .offset = 0, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kPort{.name = "port", .label = "Port", .offset = 4, .width = 2};
constexpr WireField kEnable{.name = "enable", .label = "Enable", .offset = 6};
constexpr WireField kLocal{.name = "local", .label = "IP Adress", .offset = 14, .width = 4,
                           .format = FieldFormat::kIpv4};
constexpr WireField kSourcePort{.name = "sourcePort", .label = "Source Port", .offset = 18, .width = 2};
constexpr WireField kMac{.name = "mac", .label = "MAC Adress", .offset = 20, .width = 6,
                         .format = FieldFormat::kMac};
constexpr WireField kGateway{.name = "gateway", .label = "Gateway", .offset = 26, .width = 4,
                             .format = FieldFormat::kIpv4};
constexpr WireField kMask{.name = "mask", .label = "Subnet Mask", .offset = 30, .width = 4,
                          .format = FieldFormat::kIpv4};

constexpr WireField kLock{.name = "lock", .label = "Lock bits", .offset = 0, .format = FieldFormat::kHex};
constexpr WireField kKbps{.name = "kbps", .label = "BitRate", .offset = 0, .width = 4, .format = FieldFormat::kScaled,
                          .decimals = 3, .unit = "Mbps"};

const WireLayout& Layout();
const WireRecordArray& Records();
const WireLayout& StatusLayout();
const WireRecordArray& Bitrates();

}  // namespace AsiIpGateway
