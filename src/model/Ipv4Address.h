#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// IPv4 addresses are held as a 32-bit value whose most significant byte is the
// first octet (127.0.0.1 is 0x7F000001); on the wire and on disk they travel
// in network order, first octet first.
std::string FormatIpv4(std::uint32_t address);
// Strict dotted form: four decimal octets 0..255, nothing else.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
// The add/edit dialog's conversion: text that is not a dotted address yields
// 255.255.255.255.
std::uint32_t ParseIpv4OrBroadcast(std::string_view text);
