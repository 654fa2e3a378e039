#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/stb/CIniFile.h"
#include "pages/stb/StbKeys.h"
#include "wire/WireRecord.h"

// Everything the STB controller page edits, as the operator sees it: taught
// key codes, the three delays, the public sequence and the individual
// sequences by STB number (rows in list order). It converts to and from the
// device's blocks and the key map file.
struct StbSettings {
  std::array<std::uint32_t, StbKeys::kKeyCount> keyCodes{};  // by key index - 1; 0 = not taught
  int powerOnDelay = 0;  // s
  int keyDelay = 0;      // ms, function keys
  int numberDelay = 0;   // ms, number keys
  std::vector<std::string> publicNames;
  std::vector<std::pair<int, std::vector<std::string>>> individual;  // STB number 1..64, names

  bool operator==(const StbSettings&) const = default;

  // From the public block and the two individual parts (either may be missing).
  static StbSettings FromBlocks(const WireRecord& publicBlock, const std::optional<WireRecord>& part1,
                                const std::optional<WireRecord>& part2);
  // The public block to write (unused bytes zero); nothing, with `error`, for a value it cannot hold.
  std::optional<WireRecord> PublicBlock(std::string* error) const;
  // Individual part 1 or 2 to write.
  std::optional<WireRecord> Part(std::uint8_t part, std::string* error) const;

  // The key map file: [KeyMap], [Public], [Separate].
  void WriteTo(CIniFile& file) const;
  // Every fault refused, naming it: key codes of other than 6 hex digits,
  // delays out of range, names that are no key, sequences too long.
  static std::optional<StbSettings> ReadFrom(const CIniFile& file, std::string* error);

  // A key code typed or read as text: exactly 6 hexadecimal digits.
  static std::optional<std::uint32_t> ParseKeyCode(std::string_view text);
  static std::string FormatKeyCode(std::uint32_t code);
  // Checks the delays against their fields.
  std::optional<std::string> DelayProblem() const;
};
