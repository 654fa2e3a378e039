/*
 * Converts four address bytes to and from the fixed "ddd.ddd.ddd.ddd" text, one three-character
 * field per byte.
 */
#include "wire/DottedIpText.h"

#include <cstdio>

#include "wire/DecimalText.h"

int ParseDottedIp3(std::string_view text, std::array<std::uint8_t, 4>& bytes) {
  if (text.size() < 15) return -1;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto field = LeadingNumber(text.substr(i * 4, 3));
    if (field >= 256 || field < 0) return -1;
    bytes[i] = std::uint8_t(field);
  }
  return 0;
}

std::string FormatDottedIp3(const std::array<std::uint8_t, 4>& bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}
