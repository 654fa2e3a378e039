/*
 * Reads and writes one field of a byte layout at a base offset. Numbers of width 1, 2 or 4 go
 * through LoadFieldValue and StoreFieldValue. Text goes through the WireFieldText parsers and
 * formatters, and every typed number also passes StoreFieldValue's checks.
 */
#include "wire/WireFieldAccess.h"

#include <algorithm>
#include <vector>

#include "link/ReplyView.h"
#include "wire/WireFieldText.h"

namespace {

// Addresses travel first octet first whatever the field's byte order says.
ByteOrder OrderOf(const WireField& field) {
  return field.format == FieldFormat::kIpv4 ? ByteOrder::kBig : field.order;
}

}  // namespace

std::uint32_t LoadFieldValue(std::span<const std::uint8_t> bytes, std::size_t base, const WireField& field) {
  // Byte, MAC and text fields, and numeric widths other than 1, 2 or 4, read as 0.
  if (!field.isNumber()) return 0;
  const std::uint8_t* p = bytes.data() + base + field.offset;
  switch (field.width) {
    case 1:
      return p[0];
    case 2:
      return LoadU16(p, OrderOf(field));
    case 4:
      return LoadU32(p, OrderOf(field));
    default:
      return 0;
  }
}

FieldResult StoreFieldValue(std::span<std::uint8_t> bytes, std::size_t base, const WireField& field,
                            std::uint64_t value) {
  if (!field.isNumber() || (field.width != 1 && field.width != 2 && field.width != 4))
    return FieldResult::Refused(std::string(FieldCaption(field)) + " holds bytes, not a number");
  // Both checks come before any byte is written, so a refusal leaves the buffer as it was.
  if (auto check = CheckFieldValue(field, value); !check) return check;
  std::uint8_t* p = bytes.data() + base + field.offset;
  if (field.width == 1) p[0] = std::uint8_t(value);
  else if (field.width == 2) StoreU16(p, std::uint16_t(value), OrderOf(field));
  else StoreU32(p, std::uint32_t(value), OrderOf(field));
  return FieldResult::Ok();
}

std::string LoadFieldText(std::span<const std::uint8_t> bytes, std::size_t base, const WireField& field) {
  // A non-number field is formatted from all `width` bytes at its position.
  if (!field.isNumber()) return FormatFieldBytes(field, bytes.subspan(base + field.offset, field.width));
  return FormatFieldValue(field, LoadFieldValue(bytes, base, field));
}

FieldResult StoreFieldText(std::span<std::uint8_t> bytes, std::size_t base, const WireField& field,
                           std::string_view text) {
  if (!field.isNumber()) {
    std::vector<std::uint8_t> value;
    if (auto parsed = ParseFieldBytes(field, text, value); !parsed) return parsed;
    // Only value.size() bytes are copied, so any bytes of the field past them keep their old
    // contents.
    std::copy(value.begin(), value.end(), bytes.begin() + std::ptrdiff_t(base + field.offset));
    return FieldResult::Ok();
  }
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldText(field, text, value); !parsed) return parsed;
  if (field.format == FieldFormat::kFlags) {
    // Bits the field does not name stay as they were.
    const std::uint32_t named = NamedFlagBits(field);
    // With named bits 0x1F, stored 0xA5 and typed 0x03, the result is 0xA0 | 0x03 = 0xA3.
    value = (LoadFieldValue(bytes, base, field) & ~named) | (value & named);
  }
  return StoreFieldValue(bytes, base, field, value);
}
