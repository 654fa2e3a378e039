#include "wire/WireLayout.h"

const WireField* WireLayout::FindField(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const WireRecordArray* WireLayout::FindArray(std::string_view arrayName) const {
  for (const auto& a : arrays)
    if (a.name == arrayName) return &a;
  return nullptr;
}
