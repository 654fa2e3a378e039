/*
 * Holds one editable copy of a frame's initial bytes (a read request, or the bytes a write puts
 * before or after its record) and fills its named fields, by WireField or by name, through the
 * shared field loaders. The record keeps a pointer to its WireFrameBytes, so that frame must
 * outlive it. Matches works the other way round: it tells whether received bytes are such a frame
 * by checking every byte that no field covers.
 */
#include "wire/WireFrameRecord.h"

#include "wire/WireFieldAccess.h"

WireFrameRecord::WireFrameRecord(const WireFrameBytes& frame)
    : frame_(&frame), bytes_(frame.initial.begin(), frame.initial.end()) {}

std::uint32_t WireFrameRecord::Get(const WireField& field) const {
  // A field reaching past these bytes reads as 0 instead of touching memory outside them.
  if (field.end() > bytes_.size()) return 0;
  return LoadFieldValue(bytes_, 0, field);
}

FieldResult WireFrameRecord::Set(const WireField& field, std::uint64_t value) {
  if (field.end() > bytes_.size())
    return FieldResult::Refused("field \"" + std::string(field.name) + "\" lies outside these bytes");
  return StoreFieldValue(bytes_, 0, field, value);
}

FieldResult WireFrameRecord::GetText(std::string_view name, std::string& text) const {
  const WireField* field = frame_->FindField(name);
  if (!field || field->end() > bytes_.size())
    return FieldResult::Refused("no request field \"" + std::string(name) + "\"");
  text = LoadFieldText(bytes_, 0, *field);
  return FieldResult::Ok();
}

FieldResult WireFrameRecord::SetText(std::string_view name, std::string_view text) {
  const WireField* field = frame_->FindField(name);
  if (!field || field->end() > bytes_.size()) {
    std::string names;
    // The refusal lists every field the frame names, so a mistyped name shows the choices.
    for (const auto& f : frame_->fields) names += (names.empty() ? "" : ", ") + std::string(f.name);
    return FieldResult::Refused("no request field \"" + std::string(name) + "\"" +
                                (names.empty() ? std::string("; there are none") : "; the fields are " + names));
  }
  return StoreFieldText(bytes_, 0, *field, text);
}

bool WireFrameRecord::Matches(const WireFrameBytes& frame, std::span<const std::uint8_t> payload) {
  if (payload.size() != frame.size()) return false;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    bool named = false;
    // A byte counts as named when it lies in any field's [offset, end) span; named bytes may hold
    // anything.
    for (const auto& f : frame.fields) named = named || (i >= f.offset && i < f.end());
    if (!named && payload[i] != frame.initial[i]) return false;
  }
  return true;
}
