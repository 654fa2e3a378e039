#pragma once
#include <cstdint>
#include <span>
#include <string>

// Texts of the device information list, shared by the desktop and the
// command-line tool.

// "%x.%x" when the minor byte is 0x10 or more, "%x.0%x" below: 2/0x10 -> "2.10", 1/5 -> "1.05".
std::string FormatVersionText(std::uint8_t major, std::uint8_t minor);
// From a device's version word (byte 0 of the reply in the high byte):
// software = bytes 0/1, hardware = bytes 2/3.
std::string FormatSoftwareVersion(std::uint32_t versionWord);
std::string FormatHardwareVersion(std::uint32_t versionWord);
// Two lower-case hexadecimal digits per byte, last byte first.
std::string FormatIdentificationCode(std::span<const std::uint8_t> code);
