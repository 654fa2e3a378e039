#pragma once
#include <cstdint>

// Per-item flags of the PSI/SI field tree: the low 16 bits are the field's
// width in bits (0 for a group item), the upper bits say how the value is
// edited and packed.
using FieldTag = std::uint32_t;

inline constexpr FieldTag FIELD_EDITABLE = 0x10000;      // the operator may change the value
inline constexpr FieldTag FIELD_TEXT = 0x20000;          // the value's characters are the field's bytes
inline constexpr FieldTag FIELD_HEX_DATA = 0x40000;      // variable-length bytes, two hex digits each
inline constexpr FieldTag FIELD_LENGTH = 0x80000;        // kept by AdjustLengthFields
inline constexpr FieldTag FIELD_MSB_ALIGNED = 0x800000;  // hex digits fill the field from the top

inline constexpr unsigned kFieldWidthMask = 0xFFFF;

constexpr unsigned FieldWidth(FieldTag tag) { return tag & kFieldWidthMask; }
constexpr FieldTag WithFieldWidth(FieldTag tag, unsigned width) { return (tag & ~FieldTag(kFieldWidthMask)) | width; }
constexpr bool HasFieldFlag(FieldTag tag, FieldTag flag) { return (tag & flag) != 0; }
