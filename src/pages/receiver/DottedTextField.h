#pragma once
#include <cstdint>
#include <optional>

#include "wire/WireField.h"

class WireRecord;

// An address a device keeps as dotted decimal text in a fixed text field
// (the gateways' gateway and mask). Reading stays inside the field and goes
// through the strict address parser; writing puts the text and its zero at
// the start of the field and leaves the bytes after the zero as they were.
namespace DottedTextField {

// Nothing when the field's text is not an address.
std::optional<std::uint32_t> Read(const WireRecord& record, const WireField& field);
void Write(WireRecord& record, const WireField& field, std::uint32_t address);

}  // namespace DottedTextField
