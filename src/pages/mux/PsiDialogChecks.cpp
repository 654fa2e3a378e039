/*
 * Validates the hex text typed into the PSI editor's element and descriptor dialogs. For an
 * element, it also packs the descriptor rows into tag-length-data bytes. Each check returns the
 * message of the first rule that fails, and an element is built only after all its fields and rows
 * pass.
 */
#include "pages/mux/PsiDialogChecks.h"
#include "psi/Refused.h"

#include <cctype>

namespace PsiDialogChecks {
namespace {

// An empty text passes, since no character fails.
bool IsHex(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

unsigned long HexValue(std::string_view text) {
  unsigned long value = 0;
  // Digits accumulate in base 16: "1F" gives 1*16+15 = 31. Callers check IsHex first.
  for (char c : text) value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
  return value;
}

std::string Pair(const char* field, const char* text) { return std::string(field) + " " + text; }

// A hex value of at most `digits` digits and at most `max`; the message names `field`.
std::string CheckHex(std::string_view text, const char* field, std::size_t digits, unsigned long max,
                     const char* maxText) {
  if (!IsHex(text)) return Pair(field, kNotHex);
  // The digit count is checked as well as the value: "0FF" is refused for a two-digit field even
  // though its value is 0xFF.
  if (text.size() > digits || HexValue(text) > max) return Pair(field, maxText);
  return {};
}

void AppendDescriptor(std::vector<std::uint8_t>& out, std::uint8_t tag, std::string_view hex) {
  out.push_back(tag);
  // The length byte counts data bytes: "0A1B" appends the tag, 2, 0x0A, 0x1B.
  out.push_back(std::uint8_t(hex.size() / 2));
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(HexValue(hex.substr(i, 2))));
}

}  // namespace

std::string CheckDescriptorRow(std::string_view type, std::string_view data) {
  if (type.empty()) return Pair("Descriptor Type(0X)", "should not be empty!");
  if (const auto error = CheckHex(type, "Descriptor Type(0X)", 2, 0xFF, "should be 00-FF!"); !error.empty()) return error;
  // Empty data passes, giving a descriptor of length 0.
  if (!IsHex(data)) return Pair("Descriptor Data(0X)", kNotHex);
  if (data.size() % 2) return "Data lenght error:" + std::to_string(data.size());
  if (data.size() / 2 > 255) return Pair("Descriptor Data(0X)", "should not be longer than 255 bytes!");
  return {};
}

Element CheckElement(std::string_view type, std::string_view pid,
                     const std::vector<std::pair<std::string, std::string>>& rows) {
  Element element;
  if (type.empty()) return Refused{"Element Type is empty!"};
  if (auto error = CheckHex(type, "Elem. Type:(0X)", 2, 0xFF, "should be 00-FF!"); !error.empty()) return Refused{error};
  if (pid.empty()) return Refused{"PID is empty!"};
  if (auto error = CheckHex(pid, "PID(0x):", 4, 0x1FFF, "should be 0-1FFF!"); !error.empty()) return Refused{error};
  element.streamType = std::uint8_t(HexValue(type));
  element.pid = std::uint16_t(HexValue(pid));
  for (const auto& [rowType, rowData] : rows) {
    if (auto error = CheckDescriptorRow(rowType, rowData); !error.empty()) return Refused{error};
    // Each row adds 2 header bytes plus its data: with 398 bytes already listed, a 1-byte row
    // would make 401 and is refused.
    if (element.descriptors.size() + 2 + rowData.size() / 2 > kMaxElementDescriptors)
      return Refused{"The descriptors should not be longer than " + std::to_string(kMaxElementDescriptors) + " bytes!"};
    AppendDescriptor(element.descriptors, std::uint8_t(HexValue(rowType)), rowData);
  }
  return element;
}

Descriptor CheckDescriptor(std::string_view type, std::string_view data) {
  if (type.empty()) return Refused{"Element Type is empty!"};
  if (!IsHex(type)) return Refused{kNotHex};
  if (type.size() > 2 || HexValue(type) > 0xFF) return Refused{Pair("Type:", "should be 00-FF!")};
  // Unlike CheckDescriptorRow, odd length is checked before the hex characters, and the data is
  // kept as hex text rather than bytes.
  if (data.size() % 2) return Refused{"Data lenght error:" + std::to_string(data.size())};
  if (!IsHex(data)) return Refused{kNotHex};
  if (data.size() / 2 > 255) return Refused{Pair("Data:0x", "should not be longer than 255 bytes!")};
  return {{}, std::uint8_t(HexValue(type)), std::string(data)};
}

}  // namespace PsiDialogChecks
