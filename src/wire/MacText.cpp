/*
 * Formats, parses and generates MAC addresses as six pairs joined by hyphens or colons.
 */
#include "wire/MacText.h"

#include <cstdio>
#include <ctime>

#include "wire/HexText.h"

std::string FormatMac(const MacAddress& mac) {
  char text[32];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::optional<MacAddress> ParseMac(std::string_view text) {
  constexpr std::size_t kLength = 17;
  if (text.size() != kLength) return std::nullopt;
  const char separator = text[2];
  // The third character fixes the separator, so "00-11:22-33-44-55" is refused at position 5.
  if (separator != ':' && separator != '-') return std::nullopt;
  MacAddress mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const std::size_t at = i * 3;
    if (!IsHexDigit(text[at]) || !IsHexDigit(text[at + 1])) return std::nullopt;
    if (i + 1 < mac.size() && text[at + 2] != separator) return std::nullopt;
    mac[i] = HexPairToByte(text[at], text[at + 1]);
  }
  return mac;
}

MacClockTime LocalMacClockTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts months from 0, hence the + 1.
  return {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string GenerateMacText(const MacClock& clock) {
  // An empty clock falls back to the local time.
  const MacClockTime t = clock ? clock() : LocalMacClockTime();
  // Each part as two digits: out-of-range clock values are kept to two digits, never widened.
  const auto two = [](int v) { return ((v % 100) + 100) % 100; };
  char text[32];
  // The first part is always 0, which gives the "00-" prefix.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d-%02d-%02d-%02d", 0, two(t.month), two(t.day), two(t.hour),
                two(t.minute), two(t.second));
  return text;
}
