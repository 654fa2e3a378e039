#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The checks of the PSI editor's "Add Element" and "Add Descriptor" dialogs,
// with the texts the operator sees. Typed values that do not fit their field
// are refused, never masked.
namespace PsiDialogChecks {

inline constexpr const char* kNotHex = "should be 0-9,a-f or A-F!";
inline constexpr std::size_t kMaxElementDescriptors = 400;

// An empty text when the row may be added to the element's descriptor list.
std::string CheckDescriptorRow(std::string_view type, std::string_view data);

struct Element {
  std::string error;  // empty when accepted
  std::uint8_t streamType = 0;
  std::uint16_t pid = 0;
  std::vector<std::uint8_t> descriptors;  // tag, length, data per row
};
// rows: (descriptor type, descriptor data) as listed.
Element CheckElement(std::string_view type, std::string_view pid,
                     const std::vector<std::pair<std::string, std::string>>& rows);

struct Descriptor {
  std::string error;
  std::uint8_t tag = 0;
  std::string hexData;
};
Descriptor CheckDescriptor(std::string_view type, std::string_view data);

}  // namespace PsiDialogChecks
