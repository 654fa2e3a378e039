/*
 * Maps the controller's 21 remote keys to their names and back, and converts key sequences between
 * name lists, comma-joined text and the byte pairs of the device's sequence fields. Indexes 1 to
 * 21 have names; other indexes from 1 to 255 travel as "#n", so DisplayName and IndexOf round-trip
 * every nonzero byte. Each pair is a key index followed by a delay in units of 100 ms, and a zero
 * index ends a sequence.
 */
#include "pages/stb/StbKeys.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace StbKeys {

namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Up", "Down", "Left", "Right", "Ok", "Menu", "Exit", "Vol+", "Vol-", "Main", "Live",
    "0",  "1",    "2",    "3",     "4",  "5",    "6",    "7",    "8",    "9"};

}  // namespace

// Out-of-range indexes give an empty name, which DisplayName turns into "#n".
std::string_view NameOf(int index) { return index >= 1 && index <= kKeyCount ? kNames[std::size_t(index - 1)] : ""; }

std::string DisplayName(int index) {
  const std::string_view name = NameOf(index);
  return name.empty() ? "#" + std::to_string(index) : std::string(name);
}

std::optional<int> IndexOf(std::string_view name) {
  for (int i = 1; i <= kKeyCount; ++i)
    if (kNames[std::size_t(i - 1)] == name) return i;
  // Accepts only "#" followed by decimal digits alone, valued 1 to 255. "#7" gives 7 even though
  // key 7 has a name, while "#0", "#256" and "#12a" give nothing.
  if (name.size() >= 2 && name.front() == '#') {
    int value = 0;
    const auto digits = name.substr(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 255) return value;
  }
  return std::nullopt;
}

bool IsNumberKey(int index) { return index >= kFirstNumberKey && index <= kKeyCount; }

std::uint8_t DelayUnits(int index, int keyDelayMs, int numberDelayMs) {
  const int delay = IsNumberKey(index) ? numberDelayMs : keyDelayMs;
  // For example, 250 ms gives 2 units, 50 ms gives 0 raised to 1, and 30000 ms gives 300 capped at
  // 255.
  return std::uint8_t(std::clamp(delay / 100, 1, 255));
}

std::vector<std::string> SequenceNames(std::span<const std::uint8_t> field) {
  std::vector<std::string> names;
  // Reads the index byte of each pair, skips the delay byte and stops at the first zero index.
  for (std::size_t i = 0; i < field.size(); i += 2) {
    if (field[i] == 0) break;
    names.push_back(DisplayName(field[i]));
  }
  return names;
}

std::vector<std::string> SplitNames(std::string_view joined) {
  std::vector<std::string> names;
  // Empty text gives no names, while "Up,,Ok" gives three names with an empty middle one, which
  // EncodeSequence then refuses as not a key.
  if (joined.empty()) return names;
  while (true) {
    const auto comma = joined.find(',');
    names.emplace_back(joined.substr(0, comma));
    if (comma == std::string_view::npos) break;
    joined.remove_prefix(comma + 1);
  }
  return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

std::optional<std::vector<std::uint8_t>> EncodeSequence(const std::vector<std::string>& names, int keyDelayMs,
                                                        int numberDelayMs, std::size_t maxPairs, std::string* error) {
  // The count is checked before any name. The output has two bytes per name with no padding or
  // terminator, so a three-key sequence is 6 bytes.
  if (names.size() > maxPairs) {
    if (error) *error = "A sequence holds at most " + std::to_string(maxPairs) + " keys.";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  for (const std::string& name : names) {
    const auto index = IndexOf(name);
    if (!index) {
      if (error) *error = "\"" + name + "\" is not a key.";
      return std::nullopt;
    }
    bytes.push_back(std::uint8_t(*index));
    bytes.push_back(DelayUnits(*index, keyDelayMs, numberDelayMs));
  }
  return bytes;
}

}  // namespace StbKeys
