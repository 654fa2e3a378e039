#include "wire/WireRecord.h"

#include <algorithm>
#include <cstring>

#include "wire/HexText.h"
#include "wire/WireFieldText.h"

WireRecord::WireRecord(const WireLayout& layout) : layout_(&layout), bytes_(layout.size, 0) {}

std::optional<WireRecord> WireRecord::Decode(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  if (payload.size() < layout.minimumLength) return std::nullopt;
  WireRecord record(layout);
  record.received_ = std::min(payload.size(), layout.size);
  // Without the whole tail only the fixed part counts; counted arrays take
  // whatever whole records arrived.
  const std::size_t copied =
      layout.arrays.empty() && !record.hasTail() ? layout.minimumLength : record.received_;
  std::copy_n(payload.begin(), copied, record.bytes_.begin());
  return record;
}

std::vector<std::uint8_t> WireRecord::Encode() const {
  std::vector<std::uint8_t> out = bytes_;
  for (const auto& f : layout_->fields) {
    if (f.role == FieldRole::kZeroed) std::fill_n(out.begin() + std::ptrdiff_t(f.offset), f.width, 0);
    const WireField* source = f.copyOf.empty() ? nullptr : layout_->FindField(f.copyOf);
    if (source && source->width == f.width)
      std::copy_n(bytes_.begin() + std::ptrdiff_t(source->offset), f.width, out.begin() + std::ptrdiff_t(f.offset));
  }
  for (const auto& a : layout_->arrays) {
    const std::size_t count = ElementCount(a);
    for (std::size_t i = 0; i < count; ++i)
      for (const auto& f : a.fields)
        if (f.role == FieldRole::kZeroed)
          std::fill_n(out.begin() + std::ptrdiff_t(a.offset + i * a.stride + f.offset), f.width, 0);
    if (!a.countField.empty()) out.resize(std::max(layout_->minimumLength, a.offset + count * a.stride));
  }
  return out;
}

std::uint32_t WireRecord::GetAt(const WireField& field, std::size_t base) const {
  const std::uint8_t* p = bytes_.data() + base + field.offset;
  switch (field.width) {
    case 1:
      return p[0];
    case 2:
      return LoadU16(p, field.order);
    case 4:
      return LoadU32(p, field.order);
    default:
      return 0;  // byte fields have no number
  }
}

FieldResult WireRecord::SetAt(const WireField& field, std::size_t base, std::uint64_t value) {
  if (!field.isNumber() || (field.width != 1 && field.width != 2 && field.width != 4))
    return FieldResult::Refused(std::string(FieldCaption(field)) + " holds bytes, not a number");
  if (auto check = CheckFieldValue(field, value); !check) return check;
  std::uint8_t* p = bytes_.data() + base + field.offset;
  if (field.width == 1) p[0] = std::uint8_t(value);
  else if (field.width == 2) StoreU16(p, std::uint16_t(value), field.order);
  else StoreU32(p, std::uint32_t(value), field.order);
  return FieldResult::Ok();
}

std::span<const std::uint8_t> WireRecord::GetBytes(const WireField& field) const {
  return std::span<const std::uint8_t>(bytes_).subspan(field.offset, field.width);
}

FieldResult WireRecord::SetBytes(const WireField& field, std::span<const std::uint8_t> value) {
  if (value.size() != field.width)
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  std::copy(value.begin(), value.end(), bytes_.begin() + std::ptrdiff_t(field.offset));
  return FieldResult::Ok();
}

std::size_t WireRecord::ElementCount(const WireRecordArray& array) const {
  std::size_t count = array.maxCount;
  if (!array.countField.empty()) {
    const auto* field = layout_->FindField(array.countField);
    count = field ? std::min<std::size_t>(Get(*field), array.maxCount) : 0;
  }
  // Never more records than the storage holds.
  const std::size_t room = array.stride == 0 || array.offset > bytes_.size()
                               ? 0
                               : (bytes_.size() - array.offset) / array.stride;
  return std::min(count, room);
}

std::uint32_t WireRecord::GetElement(const WireRecordArray& array, std::size_t index, const WireField& field) const {
  if (index >= ElementCount(array)) return 0;
  return GetAt(field, array.offset + index * array.stride);
}

FieldResult WireRecord::SetElement(const WireRecordArray& array, std::size_t index, const WireField& field,
                                   std::uint64_t value) {
  if (index >= ElementCount(array))
    return FieldResult::Refused(std::string(array.name) + " has " + std::to_string(ElementCount(array)) +
                                " records; there is no record " + std::to_string(index));
  return SetAt(field, array.offset + index * array.stride, value);
}

FieldResult WireRecord::Locate(std::string_view path, Located& out) const {
  const auto bracket = path.find('[');
  if (bracket == std::string_view::npos) {
    out.field = layout_->FindField(path);
    out.base = 0;
    if (!out.field)
      return FieldResult::Refused("no field \"" + std::string(path) + "\" in " + std::string(layout_->name));
    return FieldResult::Ok();
  }
  const auto close = path.find("].", bracket);
  const auto* array = layout_->FindArray(path.substr(0, bracket));
  if (!array || close == std::string_view::npos)
    return FieldResult::Refused("no field \"" + std::string(path) + "\" in " + std::string(layout_->name));
  std::size_t index = 0;
  const auto digits = path.substr(bracket + 1, close - bracket - 1);
  if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return FieldResult::Refused("bad record index in \"" + std::string(path) + "\"");
  for (char c : digits) index = index * 10 + std::size_t(c - '0');
  if (index >= ElementCount(*array))
    return FieldResult::Refused(std::string(array->name) + " has " + std::to_string(ElementCount(*array)) +
                                " records; there is no record " + std::to_string(index));
  const auto fieldName = path.substr(close + 2);
  for (const auto& f : array->fields)
    if (f.name == fieldName) {
      out.field = &f;
      out.base = array->offset + index * array->stride;
      return FieldResult::Ok();
    }
  return FieldResult::Refused("no field \"" + std::string(fieldName) + "\" in " + std::string(array->name));
}

FieldResult WireRecord::GetText(std::string_view path, std::string& text) const {
  Located at;
  if (auto found = Locate(path, at); !found) return found;
  if (at.base == 0 && !IsAvailable(*at.field))
    return FieldResult::Refused(std::string(FieldCaption(*at.field)) + " was not in the device's reply");
  if (!at.field->isNumber()) {
    text = BytesToHexText(bytes_.data() + at.base + at.field->offset, at.field->width);
    return FieldResult::Ok();
  }
  text = FormatFieldValue(*at.field, GetAt(*at.field, at.base));
  return FieldResult::Ok();
}

FieldResult WireRecord::SetText(std::string_view path, std::string_view text) {
  Located at;
  if (auto found = Locate(path, at); !found) return found;
  const WireField& field = *at.field;
  if (field.role != FieldRole::kValue)
    return FieldResult::Refused(std::string(FieldCaption(field)) + " is reserved and cannot be set");
  if (!field.isNumber()) {
    if (!IsHexText(text) || text.size() != field.width * 2)
      return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
    std::vector<std::uint8_t> value;
    HexTextToBytes(text, value);
    std::copy(value.begin(), value.end(), bytes_.begin() + std::ptrdiff_t(at.base + field.offset));
    return FieldResult::Ok();
  }
  std::uint32_t value = 0;
  if (auto parsed = ParseFieldText(field, text, value); !parsed) return parsed;
  return SetAt(field, at.base, value);
}

namespace {

std::string DumpLine(const WireField& field, std::string value, std::string_view note) {
  std::string line = "  " + std::string(field.name);
  if (line.size() < 24) line.resize(24, ' ');
  line += value;
  if (!note.empty()) line += "  (" + std::string(note) + ")";
  return line + "\n";
}

}  // namespace

std::string WireRecord::Dump() const {
  std::string out = std::string(layout_->name) + " (" + std::to_string(received_) + " of " +
                    std::to_string(layout_->size) + " bytes received)\n";
  const auto describe = [this](const WireField& f, std::size_t base) {
    if (!f.isNumber()) return BytesToHexText(bytes_.data() + base + f.offset, f.width);
    return FormatFieldValueWithUnit(f, GetAt(f, base));
  };
  for (const auto& f : layout_->fields) {
    std::string_view note = f.role == FieldRole::kReserved ? "reserved, sent back"
                            : f.role == FieldRole::kZeroed ? "reserved, sent as zeros"
                            : !f.copyOf.empty()            ? "sent as a copy"
                                                            : "";
    if (!IsAvailable(f)) note = "not received";
    out += DumpLine(f, describe(f, 0), note);
  }
  for (const auto& a : layout_->arrays) {
    const std::size_t count = ElementCount(a);
    out += "  " + std::string(a.name) + ": " + std::to_string(count) + " records\n";
    for (std::size_t i = 0; i < count; ++i)
      for (const auto& f : a.fields) {
        WireField named = f;
        const std::string name = std::string(a.name) + "[" + std::to_string(i) + "]." + std::string(f.name);
        named.name = name;
        out += DumpLine(named, describe(f, a.offset + i * a.stride), "");
      }
  }
  return out;
}
