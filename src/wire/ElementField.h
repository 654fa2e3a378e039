#pragma once
#include <cstddef>

#include "wire/WireField.h"

// One field of record `index` of an array, as a field of the whole layout:
// what the entry helpers and range checks take when a page edits one
// channel of several.
inline WireField ElementField(const WireRecordArray& array, std::size_t index, const WireField& field) {
  return ShiftField(field, array.PositionOf(index));
}
