/*
 * Lookups and derived sizes for the layout tables: finding fields and arrays by name, the shortest
 * reply that can be parsed, and whether any table holds a secret field.
 */
#include "wire/WireLayout.h"

#include <algorithm>

namespace {

const WireField* FindIn(std::span<const WireField> fields, std::string_view fieldName) {
  // Linear scan returning the first exact name match, or null.
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

bool AnySecret(std::span<const WireField> fields) {
  return std::any_of(fields.begin(), fields.end(), [](const WireField& f) { return f.secret; });
}

}  // namespace

const WireField* WireFrameBytes::FindField(std::string_view fieldName) const { return FindIn(fields, fieldName); }

const WireField* WireLayout::FindField(std::string_view fieldName) const { return FindIn(fields, fieldName); }

const WireRecordArray* WireLayout::FindArray(std::string_view arrayName) const {
  for (const auto& a : arrays)
    if (a.name == arrayName) return &a;
  return nullptr;
}

std::size_t WireLayout::MinimumReplyLength() const {
  std::size_t length = recordOffset + minimumLength;
  // Example: a record at offset 4 with minimumLength 10 needs 14 bytes, but a guard at offset 20
  // raises that to 21.
  for (const auto& g : replyGuards) length = std::max(length, g.offset + 1);
  return length;
}

bool WireLayout::HasSecrets() const {
  // Covers the record's own fields, the request, prefix and suffix frames, and then every array's
  // fields.
  if (AnySecret(fields) || AnySecret(request.fields) || AnySecret(writePrefix.fields) ||
      AnySecret(writeSuffix.fields))
    return true;
  return std::any_of(arrays.begin(), arrays.end(), [](const WireRecordArray& a) { return AnySecret(a.fields); });
}
