#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/ReplyView.h"

// One entry of a wire layout's field table. Layouts are declared once as
// constexpr tables of these, and everything that touches the bytes (decode,
// encode, range checks, get/set by name, dumps, the simulator) reads them.

// How a field's value reads as text.
enum class FieldFormat : std::uint8_t {
  kDecimal,  // unsigned number
  kHex,      // unsigned number shown and typed in hexadecimal
  kScaled,   // fixed point: value / 10^decimals, with a unit (kHz shown as MHz, 0.1 dB as dB)
  kList,     // the value selects an entry of `values`
  kBytes,    // opaque bytes, shown as hexadecimal
  kFlags,    // named bits: `values` hold one mask each; setting by names changes
             // only the named bits, every other bit stays as read
  kIpv4,     // four bytes in network order (first octet first), dotted decimal
  kMac,      // six bytes, "00-1a-2b-3c-4d-5e"; typed with ":" or "-"
  kText,     // fixed-width GBK text, zero-terminated, at most `textLimit` bytes
};

// What an encode does with the field.
enum class FieldRole : std::uint8_t {
  kValue,     // edited by pages and tools
  kReserved,  // not interpreted: sent back as it was read
  kZeroed,    // not interpreted: sent as zeros whatever was read
};

struct NamedValue {
  std::uint32_t value;
  std::string_view name = {};
};

struct WireField {
  std::string_view name = {};   // key for get/set ("frequency")
  std::string_view label = {};  // the operator's word for it, used in messages ("Output frequency")
  std::size_t offset = 0;
  std::size_t width = 1;   // 1, 2 or 4 for numbers; any for bytes
  FieldFormat format = FieldFormat::kDecimal;
  ByteOrder order = ByteOrder::kLittle;
  std::uint8_t decimals = 0;  // kScaled only
  std::string_view unit = {};
  std::span<const NamedValue> values = {};  // kList only
  std::uint32_t minimum = 0;
  std::uint32_t maximum = 0xFFFFFFFF;  // capped by the width
  FieldRole role = FieldRole::kValue;
  std::string_view copyOf = {};  // encoded as a copy of the named field (a value the device wants twice)
  std::size_t textLimit = 0;     // kText: most bytes of text; 0 keeps room for the zero (width - 1)
  // Keys, passwords and the like: never written to events, the event log
  // file, messages or traces, and shown by tools only when asked to.
  bool secret = false;

  bool isNumber() const {
    return format != FieldFormat::kBytes && format != FieldFormat::kMac && format != FieldFormat::kText;
  }
  std::size_t effectiveTextLimit() const {
    const std::size_t room = width > 0 ? width - 1 : 0;
    return textLimit == 0 || textLimit > room ? room : textLimit;
  }
  std::uint32_t widthMaximum() const {
    return width >= 4 ? 0xFFFFFFFFu : (std::uint32_t(1) << (8 * width)) - 1;
  }
  std::uint32_t effectiveMaximum() const { return maximum < widthMaximum() ? maximum : widthMaximum(); }
  std::size_t end() const { return offset + width; }
};

// The field `by` bytes further on: a field of a block that sits at
// `by` in a larger payload.
constexpr WireField ShiftField(WireField field, std::size_t by) {
  field.offset += by;
  return field;
}

// A run of equal records inside a layout: `count` records of `stride` bytes
// from `offset`, the count either fixed or taken from a field of the layout
// (then bounded by `maxCount`, by the storage and by the bytes received).
//
// Grouped arrays hold `perGroup` records per group with groups `groupStride`
// bytes apart (four channels per module block, say); records are still
// numbered straight through, channels[0..15], and a count field may count
// groups instead of records.
struct WireRecordArray {
  std::string_view name = {};
  std::size_t offset = 0;
  std::size_t stride = 0;
  std::size_t maxCount = 0;
  std::string_view countField = {};  // empty: always maxCount records
  std::span<const WireField> fields = {};  // offsets within one record
  std::size_t perGroup = 0;        // 0: not grouped
  std::size_t groupStride = 0;     // grouped: bytes from one group's first record to the next
  bool countsGroups = false;       // grouped: the count field counts groups

  bool grouped() const { return perGroup > 0; }
  // Where record `index` starts, relative to the layout.
  std::size_t PositionOf(std::size_t index) const {
    if (!grouped()) return offset + index * stride;
    return offset + (index / perGroup) * groupStride + (index % perGroup) * stride;
  }
};
