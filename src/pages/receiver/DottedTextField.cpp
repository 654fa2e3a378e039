/*
 * Reads and writes an IPv4 address held as zero-terminated dotted text in a fixed record field.
 * Read cuts the text at the first zero byte, or at the field's end, before the strict parse. Write
 * rewrites only the text and its zero.
 */
#include "pages/receiver/DottedTextField.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/Ipv4Address.h"
#include "wire/WireRecord.h"

namespace DottedTextField {

std::optional<std::uint32_t> Read(const WireRecord& record, const WireField& field) {
  const auto bytes = record.GetBytes(field);
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
  return ParseIpv4(std::string(bytes.begin(), end));
}

void Write(WireRecord& record, const WireField& field, std::uint32_t address) {
  const auto held = record.GetBytes(field);
  std::vector<std::uint8_t> bytes(held.begin(), held.end());
  const std::string text = FormatIpv4(address);  // at most 15 characters: always fits with its zero
  std::copy(text.begin(), text.end(), bytes.begin());
  // The terminator goes right after the text; the bytes beyond it keep the values read.
  bytes[text.size()] = 0;
  record.SetBytes(field, bytes);
}

}  // namespace DottedTextField
