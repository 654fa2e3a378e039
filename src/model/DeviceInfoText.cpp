/*
 * Builds the display texts for a device's version word and identification bytes. Both version
 * formatters pick two bytes from the word and share FormatVersionText for the dotted form.
 */
#include "model/DeviceInfoText.h"

#include <cstdio>

std::string FormatVersionText(std::uint8_t major, std::uint8_t minor) {
  char text[16];
  std::snprintf(text, sizeof text, minor >= 0x10 ? "%x.%x" : "%x.0%x", unsigned{major}, unsigned{minor});
  return text;
}

std::string FormatSoftwareVersion(std::uint32_t versionWord) {
  return FormatVersionText(std::uint8_t(versionWord >> 24), std::uint8_t(versionWord >> 16));
}

std::string FormatHardwareVersion(std::uint32_t versionWord) {
  // For the word 0x02100305, software takes 0x02/0x10 and gives "2.10", while hardware takes
  // 0x03/0x05 and gives "3.05".
  return FormatVersionText(std::uint8_t(versionWord >> 8), std::uint8_t(versionWord));
}

std::string FormatIdentificationCode(std::span<const std::uint8_t> code) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(code.size() * 2);
  for (auto it = code.rbegin(); it != code.rend(); ++it) {
    text += digits[*it >> 4];
    text += digits[*it & 0x0F];
  }
  return text;
}
