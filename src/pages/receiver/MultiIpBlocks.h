#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The IP side of the multi-destination and multi-source devices (read 0x58,
// write 0x59): the device's own address, source port, MAC, gateway and mask,
// a bitmap of enabled channels and one 7-byte entry per channel (address,
// port, a flag byte). The output block serves up to 128 destinations, the
// input block up to 64 sources with their count and transport. The lock
// status (0x26) carries two bytes of lock bits per tab of sixteen sources.
namespace MultiIpBlocks {

constexpr std::uint8_t kReadCommand = 0x58;
constexpr std::uint8_t kWriteCommand = 0x59;
constexpr std::uint8_t kLockCommand = 0x26;

constexpr std::size_t kEntrySize = 7;
constexpr std::size_t kOutputSize = 957;
constexpr std::size_t kOutputChannels = 128;
constexpr std::size_t kOutputBitmap = 21;
constexpr std::size_t kOutputEntries = 61;
constexpr std::size_t kInputSize = 500;
constexpr std::size_t kInputChannels = 64;
constexpr std::size_t kInputBitmap = 20;
constexpr std::size_t kInputEntries = 52;
constexpr std::size_t kLockSize = 9;

// Shared head of both blocks.
constexpr WireField kLocal{.name = "local", .label = "IP Adress", .offset = 0, .width = 4, .format = FieldFormat::kIpv4};
constexpr WireField kSourcePort{.name = "sourcePort", .label = "Source Port", .offset = 4, .width = 2};
constexpr WireField kMac{.name = "mac", .label = "MAC Adress", .offset = 6, .width = 6, .format = FieldFormat::kMac};
constexpr WireField kGateway{.name = "gateway", .label = "Gateway", .offset = 12, .width = 4,
                             .format = FieldFormat::kIpv4};
constexpr WireField kMask{.name = "mask", .label = "Subnet Mask", .offset = 16, .width = 4,
                          .format = FieldFormat::kIpv4};

// Output block.
constexpr WireField kOutputMode{.name = "outputMode", .label = "Output mode", .offset = 20};
constexpr WireField kOutputEnable{.name = "enable", .label = "Enable bitmap (channel n: bit n%8 of byte n/8)",
                                  .offset = kOutputBitmap, .width = 16, .format = FieldFormat::kBytes};
constexpr WireField kOutputReserved{.name = "reserved", .label = "Reserved", .offset = 37, .width = 24,
                                    .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Input block.
constexpr WireField kInputEnable{.name = "enable", .label = "Enable bitmap (channel n: bit n%8 of byte n/8)",
                                 .offset = kInputBitmap, .width = 8, .format = FieldFormat::kBytes};
constexpr WireField kInputReserved{.name = "reserved", .label = "Reserved", .offset = 28, .width = 22,
                                   .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kChannelCount{.name = "channels", .label = "Channels", .offset = 50, .maximum = kInputChannels};
inline constexpr NamedValue kTransports[] = {{0, "UDP"}, {1, "RTP"}};
constexpr WireField kTransport{.name = "transport", .label = "Transport", .offset = 51, .format = FieldFormat::kList,
                               .values = kTransports};

// One channel entry.
constexpr WireField kEntryAddress{.name = "address", .label = "Destination IP", .offset = 0, .width = 4,
                                  .format = FieldFormat::kIpv4};
constexpr WireField kEntryPort{.name = "port", .label = "Port", .offset = 4, .width = 2};
constexpr WireField kEntryFlag{.name = "flag", .label = "Flag (Encrypted)", .offset = 6};

// Lock status: byte 0 unused, then rows 1-8 and 9-16 of each tab.
constexpr WireField kLockUnused{.name = "unused", .label = "Unused", .offset = 0, .format = FieldFormat::kHex};

const WireLayout& OutputLayout();   // MultiIpOutputBlock: 957 bytes, whole only
const WireLayout& InputLayout();    // MultiIpInputBlock: 500 bytes, whole only
const WireLayout& LockLayout();     // MultiIpLockStatus: get-only, 9 bytes
const WireRecordArray& OutputEntries();
const WireRecordArray& InputEntries();
// The entries and bitmap offset of a block's layout.
const WireRecordArray& EntriesOf(const WireLayout& layout);
std::size_t BitmapOffset(const WireLayout& layout);
std::size_t ChannelCapacity(const WireLayout& layout);

// Where the lock bits of rows 1-8 (second: 9-16) of tab `tab` sit in a lock reply.
constexpr std::size_t LockByteOffset(int tab, int half) { return 1 + 2 * std::size_t(tab) + std::size_t(half); }

}  // namespace MultiIpBlocks
