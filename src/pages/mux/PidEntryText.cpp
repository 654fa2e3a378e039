/*
 * Checks one typed PID text and stores the value only when the text passes; a refusal leaves pid
 * untouched.
 */
#include "pages/mux/PidEntryText.h"

#include "wire/HexText.h"

FieldResult ParsePidEntry(std::string_view text, std::string_view emptyText, std::uint16_t& pid) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only spaces were trimmed above, so all-space text counts as empty, while a tab remains and
  // fails the hex check.
  if (text.empty()) return FieldResult::Refused(std::string(emptyText));
  if (text.size() > 4) return FieldResult::Refused("PID length should not be more than 4 characters.");
  if (!IsHexText(text)) return FieldResult::Refused("PID " + std::string(text) + " should be 0-9,a-f or A-F!");
  const std::uint16_t value = ParseHex16(text);
  // Four hex digits reach FFFF, so this check keeps the PID below 8192: "1FFF" passes and "2000"
  // is refused.
  if (value >= 8192) return FieldResult::Refused("PID value must be less than 8192 !");
  pid = value;
  return FieldResult::Ok();
}
