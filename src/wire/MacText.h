#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// MAC addresses as the pages show, read and make them.

using MacAddress = std::array<std::uint8_t, 6>;

// "%02x-%02x-%02x-%02x-%02x-%02x", lower case.
std::string FormatMac(const MacAddress& mac);

// Six pairs of hexadecimal digits joined by ":" or by "-" (one kind
// throughout, 17 characters); nothing for any other text.
std::optional<MacAddress> ParseMac(std::string_view text);

// The local time a generated MAC is made from.
struct MacClockTime {
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
using MacClock = std::function<MacClockTime()>;
// The local time now.
MacClockTime LocalMacClockTime();

// "Generate MAC": "00-" and the month, day, hour, minute and second as two
// decimal digits each, joined by "-" ("00-12-31-23-59-58"). Read back as
// hexadecimal pairs, the digits become the bytes as written (month 12 is 0x12).
std::string GenerateMacText(const MacClock& clock = LocalMacClockTime);
