/*
 * Declares the IP-ASI gateway's wire constants: command bytes, block sizes, the option lists, and
 * one WireField per setting or status value. Each field's offset and width place it in its block,
 * and the settings fields follow one another with no gaps from byte 0 to byte 101. Any change to a
 * field's width or offset has to keep that tiling and the 102-byte size in step.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Settings of the IP-ASI gateway (read 0x58, write 0x59, 102 bytes): the
// ASI-to-IP destination, one or two IP inputs, the local network settings;
// byte 94 tells the device's form. Status (0x40, get-only, 9 bytes): the two
// lock bits and the two bitrates in kbit/s.
namespace IpAsiGatewayBlock {

// Read and write share the same 102-byte block.
constexpr std::uint8_t kReadCommand = 0x58;
constexpr std::uint8_t kWriteCommand = 0x59;
// The status block has its own read command and no write command to go with it.
constexpr std::uint8_t kStatusCommand = 0x40;
constexpr std::size_t kSize = 102;
constexpr std::size_t kStatusSize = 9;
constexpr std::uint32_t kInputForm = 1;  // byte 94: inputs with mode and protocol, no destination

// The list fields store 0 or 1, and these names are what the combos show for those values.
inline constexpr NamedValue kModes[] = {{0, "Unicast"}, {1, "Multicast"}};
inline constexpr NamedValue kProtocols[] = {{0, "UDP"}, {1, "RTP"}};

// Four address bytes, in the same order as the other IPv4 fields of the block.
constexpr WireField kDestination{.name = "destination", .label = "Destination IP", .offset = 0, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kDestinationPort{.name = "destinationPort", .label = "Port", .offset = 4, .width = 2};
constexpr WireField kOutputEnable{.name = "outputEnable", .label = "Enable", .offset = 6};
constexpr WireField kInput{.name = "input", .label = "Input IP", .offset = 7, .width = 4, .format = FieldFormat::kIpv4};
constexpr WireField kInputPort{.name = "inputPort", .label = "Input Port", .offset = 11, .width = 2};
constexpr WireField kInputEnable{.name = "inputEnable", .label = "Enable", .offset = 13};
constexpr WireField kLocal{.name = "local", .label = "IP Adress", .offset = 14, .width = 4, .format = FieldFormat::kIpv4};
// Gateway and mask are 32-byte text fields, not four address bytes: zero-terminated dotted text of
// the kind DottedTextField reads and writes.
constexpr WireField kGateway{.name = "gateway", .label = "Gateway", .offset = 18, .width = 32, .format = FieldFormat::kText};
constexpr WireField kMask{.name = "mask", .label = "Subnet Mask", .offset = 50, .width = 32, .format = FieldFormat::kText};
// Six bytes at 82-87, which end right where the source port begins.
constexpr WireField kMac{.name = "mac", .label = "MAC Adress", .offset = 82, .width = 6, .format = FieldFormat::kMac};
constexpr WireField kSourcePort{.name = "sourcePort", .label = "Source Port", .offset = 88, .width = 2};
constexpr WireField kMode{.name = "mode", .label = "Mode", .offset = 90, .format = FieldFormat::kList, .values = kModes};
constexpr WireField kProtocol{.name = "protocol", .label = "Protocol Type", .offset = 91, .format = FieldFormat::kList,
                              .values = kProtocols};
// Bytes 92-93 carry the reserved role.
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 92, .width = 2,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
// Byte 94 tells the device's form; kInputForm (1) is the value for the input form. The byte
// carries the reserved role.
constexpr WireField kForm{.name = "form", .label = "Device form", .offset = 94, .role = FieldRole::kReserved};
constexpr WireField kInput2Port{.name = "input2Port", .label = "Input Port-2", .offset = 95, .width = 2};
// Byte 97 carries the reserved role like the form byte; the second input's port and address sit on
// either side of it, at 95-96 and 98-101.
constexpr WireField kInput2Present{.name = "input2Present", .label = "Second input", .offset = 97,
                                   .role = FieldRole::kReserved};
constexpr WireField kInput2{.name = "input2", .label = "Input IP-2", .offset = 98, .width = 4, .format = FieldFormat::kIpv4};

// One byte holding the two lock bits, shown in hex.
constexpr WireField kLock{.name = "lock", .label = "Lock bits", .offset = 0, .format = FieldFormat::kHex};
// The rate is kept in kbit/s as a u32 and shown scaled with three decimals in Mbps, so 12345 shows
// as 12.345.
constexpr WireField kAsiToIpKbps{.name = "asiToIpKbps", .label = "ASI=>IP Bitrate", .offset = 1, .width = 4,
                                 .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
constexpr WireField kIpToAsiKbps{.name = "ipToAsiKbps", .label = "IP=>ASI Bitrate", .offset = 5, .width = 4,
                                 .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};

const WireLayout& Layout();
const WireLayout& StatusLayout();

}  // namespace IpAsiGatewayBlock
