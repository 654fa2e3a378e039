/*
 * Holds one layout's record bytes, decoded from a reply or built from zeros, and gives access to
 * its fields, including array records addressed by paths such as "list[2].name". Decode copies
 * only the usable part of a reply and sets how many records each array may show. arrayLimits_
 * keeps that number per array in layout order, and CountWritten raises it when a count field is
 * written. The Encode methods turn the bytes back into a record, a framed write or a simulated
 * reply, applying zeroed and copied fields on the way out.
 */
#include "wire/WireRecord.h"

#include <algorithm>
#include <cstring>

#include "wire/HexText.h"
#include "wire/WireFieldAccess.h"
#include "wire/WireFieldText.h"
#include "wire/WireFraming.h"

// Starts all zero at the layout's full size, so before any decode each array may use every whole
// record the storage holds.
WireRecord::WireRecord(const WireLayout& layout) : layout_(&layout), bytes_(layout.size, 0) {
  for (const auto& a : layout.arrays) arrayLimits_.push_back(StorageRoom(a, bytes_.size()));
}

// Counts the records lying wholly within `extent`, capped by maxCount and by the storage itself; a
// zero stride yields none.
std::size_t WireRecord::StorageRoom(const WireRecordArray& array, std::size_t extent) const {
  extent = std::min(extent, bytes_.size());
  if (array.stride == 0) return 0;
  // Records lie in ascending order, so the whole ones are a leading run.
  std::size_t n = 0;
  while (n < array.maxCount && array.PositionOf(n) + array.stride <= extent) ++n;
  return n;
}

// A record cut off by the end of a reply is not kept: half of a value would
// be shown nowhere, yet written back glued to zeros.
void WireRecord::ClearPartialRecords(const WireRecordArray& array) {
  // Starts at the first record that is not whole within received_ and goes on while records still
  // start before it. Example: with records at 10, 18 and 26, stride 8 and received_ 30, two
  // records are kept and bytes 26 to 30 are zeroed.
  for (std::size_t n = StorageRoom(array, received_); n < array.maxCount && array.PositionOf(n) < received_; ++n) {
    // Bytes of the fixed part, below minimumLength, are left as received even where a record
    // overlaps them.
    const std::size_t from = std::max(array.PositionOf(n), layout_->minimumLength);
    const std::size_t to = std::min(array.PositionOf(n) + array.stride, received_);
    if (from < to) std::fill(bytes_.begin() + std::ptrdiff_t(from), bytes_.begin() + std::ptrdiff_t(to), 0);
  }
}

std::optional<WireRecord> WireRecord::Decode(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  // A short reply or a failed guard is refused; past this point the body holds at least
  // minimumLength bytes, so the copy below stays inside it.
  if (CheckReplyFit(layout, payload) != ReplyFit::kFits) return std::nullopt;
  const auto body = payload.subspan(layout.recordOffset);
  WireRecord record(layout);
  // Bytes past the layout's size are ignored.
  record.received_ = std::min(body.size(), layout.size);
  // Without the whole tail only the fixed part counts; counted arrays take
  // whatever whole records arrived.
  const std::size_t copied =
      layout.arrays.empty() && !record.hasTail() ? layout.minimumLength : record.received_;
  std::copy_n(body.begin(), copied, record.bytes_.begin());
  for (std::size_t i = 0; i < layout.arrays.size(); ++i) {
    // Limits are recomputed from what arrived, replacing the full-storage limits the constructor
    // set.
    record.arrayLimits_[i] = record.StorageRoom(layout.arrays[i], record.received_);
    if (!record.hasTail()) record.ClearPartialRecords(layout.arrays[i]);
  }
  return record;
}

std::optional<WireRecord> WireRecord::Decode(const WireLayout& layout, const ReplyView& reply) {
  // Adds the segment check to the payload checks.
  if (CheckReplyFit(layout, reply) != ReplyFit::kFits) return std::nullopt;
  return Decode(layout, reply.payload());
}

std::vector<std::uint8_t> WireRecord::Encode() const {
  std::vector<std::uint8_t> out = bytes_;
  // Zeroed fields go out as zeros and copyOf fields as their source's bytes. The source is read
  // from bytes_, so zeroing in `out` cannot feed a copy; a source of another width is skipped.
  for (const auto& f : layout_->fields) {
    if (f.role == FieldRole::kZeroed) std::fill_n(out.begin() + std::ptrdiff_t(f.offset), f.width, 0);
    const WireField* source = f.copyOf.empty() ? nullptr : layout_->FindField(f.copyOf);
    if (source && source->width == f.width)
      std::copy_n(bytes_.begin() + std::ptrdiff_t(source->offset), f.width, out.begin() + std::ptrdiff_t(f.offset));
  }
  for (const auto& a : layout_->arrays) {
    // Only the records ElementCount allows get their zeroed fields cleared.
    const std::size_t count = ElementCount(a);
    for (std::size_t i = 0; i < count; ++i)
      for (const auto& f : a.fields)
        if (f.role == FieldRole::kZeroed)
          std::fill_n(out.begin() + std::ptrdiff_t(a.PositionOf(i) + f.offset), f.width, 0);
    if (!a.countField.empty()) {
      // A counted array ends the output at its last counted record, never shorter than the fixed
      // part; with no records it ends at the array's offset. Example: a count of 2 with the second
      // record at 26 and stride 6 ends at 32.
      const std::size_t end = count == 0 ? a.offset : a.PositionOf(count - 1) + a.stride;
      out.resize(std::max(layout_->minimumLength, end));
    }
  }
  return out;
}

std::vector<std::uint8_t> WireRecord::EncodeWrite(const WireFrameRecord* prefix, const WireFrameRecord* suffix) const {
  return Framed(Encode(), prefix, suffix);
}

std::vector<std::uint8_t> WireRecord::EncodeWriteAsRead(const WireFrameRecord* prefix,
                                                        const WireFrameRecord* suffix) const {
  auto record = Encode();
  // This only shortens: a record already shorter than ReadExtent stays as Encode made it.
  if (!hasTail()) record.resize(std::min(record.size(), ReadExtent()));
  return Framed(record, prefix, suffix);
}

// Without the tail: the fixed part, then every array's whole records.
std::size_t WireRecord::ReadExtent() const {
  std::size_t extent = layout_->minimumLength;
  for (std::size_t i = 0; i < layout_->arrays.size(); ++i) {
    const auto& array = layout_->arrays[i];
    // arrayLimits_ lines up with layout_->arrays by index; an array with no allowed records adds
    // nothing.
    if (arrayLimits_[i] > 0) extent = std::max(extent, array.PositionOf(arrayLimits_[i] - 1) + array.stride);
  }
  return extent;
}

std::vector<std::uint8_t> WireRecord::Framed(std::span<const std::uint8_t> record, const WireFrameRecord* prefix,
                                             const WireFrameRecord* suffix) const {
  // A caller-filled frame replaces the layout's initial bytes; null sends those unchanged.
  const auto before = prefix ? prefix->bytes() : layout_->writePrefix.initial;
  const auto after = suffix ? suffix->bytes() : layout_->writeSuffix.initial;
  std::vector<std::uint8_t> out(before.begin(), before.end());
  out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

std::vector<std::uint8_t> WireRecord::EncodeReply() const {
  // Bytes before the record are zeros; guards are then forced in, growing the reply with zeros
  // when a guard lies past its end.
  std::vector<std::uint8_t> out(layout_->recordOffset, 0);
  const auto record = Encode();
  out.insert(out.end(), record.begin(), record.end());
  for (const auto& g : layout_->replyGuards) {
    if (out.size() <= g.offset) out.resize(g.offset + 1, 0);
    // Only the masked bits take the guard's value: mask 0xF0 and value 0x30 over 0x05 give 0x35.
    out[g.offset] = std::uint8_t((out[g.offset] & ~g.mask) | (g.value & g.mask));
  }
  return out;
}

std::uint32_t WireRecord::GetAt(const WireField& field, std::size_t base) const {
  return LoadFieldValue(bytes_, base, field);
}

FieldResult WireRecord::SetAt(const WireField& field, std::size_t base, std::uint64_t value) {
  auto stored = StoreFieldValue(bytes_, base, field, value);
  // Only a successful store can change an array's limit.
  if (stored) CountWritten(field, base);
  return stored;
}

void WireRecord::CountWritten(const WireField& field, std::size_t base) {
  // Only top-level fields, at base 0, can be count fields.
  if (base != 0) return;
  for (std::size_t i = 0; i < layout_->arrays.size(); ++i) {
    const auto& a = layout_->arrays[i];
    if (a.countField.empty() || a.countField != field.name) continue;
    std::size_t wanted = GetAt(field, 0);
    if (a.grouped() && a.countsGroups) wanted *= a.perGroup;
    // Example: a count of 3 in an array counting groups of 4 allows 12 records, capped by the
    // storage. The limit is only raised, never lowered.
    arrayLimits_[i] = std::max(arrayLimits_[i], std::min(wanted, StorageRoom(a, bytes_.size())));
  }
}

std::span<const std::uint8_t> WireRecord::GetBytes(const WireField& field) const {
  // A view into the record's own bytes, not a copy; it takes no base, so it addresses fields by
  // their own offset.
  return std::span<const std::uint8_t>(bytes_).subspan(field.offset, field.width);
}

FieldResult WireRecord::SetBytes(const WireField& field, std::span<const std::uint8_t> value) {
  // Only the width is checked; the bytes are stored as given, without the format checks that
  // ParseFieldBytes applies.
  if (value.size() != field.width)
    return FieldResult::Refused(std::string(FieldCaption(field)) + " must be " + FieldRangeText(field));
  std::copy(value.begin(), value.end(), bytes_.begin() + std::ptrdiff_t(field.offset));
  return FieldResult::Ok();
}

std::size_t WireRecord::ElementCount(const WireRecordArray& array) const {
  std::size_t count = array.maxCount;
  if (!array.countField.empty()) {
    const auto* field = layout_->FindField(array.countField);
    // A count field missing from the layout gives zero records.
    count = field ? Get(*field) : 0;
    if (field && array.grouped() && array.countsGroups) count *= array.perGroup;
  }
  // Never more records than the storage holds or than arrived. The array may
  // be the layout's own entry or a copy of it (a page naming the constant it
  // built the layout from).
  std::size_t limit = StorageRoom(array, received_);
  // Matched by address or by name; an array not in the layout falls back to the whole records
  // within what arrived.
  for (std::size_t i = 0; i < layout_->arrays.size(); ++i)
    if (&layout_->arrays[i] == &array || layout_->arrays[i].name == array.name) {
      limit = arrayLimits_[i];
      break;
    }
  // The smallest of the stored count, maxCount and the limit wins, so a device count larger than
  // the reply holds shows only the records that arrived.
  return std::min({count, array.maxCount, limit});
}

std::uint32_t WireRecord::GetElement(const WireRecordArray& array, std::size_t index, const WireField& field) const {
  // An index past the count reads as 0 rather than as leftover bytes.
  if (index >= ElementCount(array)) return 0;
  return GetAt(field, array.PositionOf(index));
}

FieldResult WireRecord::SetElement(const WireRecordArray& array, std::size_t index, const WireField& field,
                                   std::uint64_t value) {
  if (index >= ElementCount(array))
    return FieldResult::Refused(std::string(array.name) + " has " + std::to_string(ElementCount(array)) +
                                " records; there is no record " + std::to_string(index));
  return SetAt(field, array.PositionOf(index), value);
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
  // The digits between "[" and "]." must be one to six decimal digits, so the index cannot
  // overflow.
  const auto digits = path.substr(bracket + 1, close - bracket - 1);
  if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return FieldResult::Refused("bad record index in \"" + std::string(path) + "\"");
  for (char c : digits) index = index * 10 + std::size_t(c - '0');
  // An index must be below ElementCount, not merely within the storage.
  if (index >= ElementCount(*array))
    return FieldResult::Refused(std::string(array->name) + " has " + std::to_string(ElementCount(*array)) +
                                " records; there is no record " + std::to_string(index));
  // Array fields are searched in the array's own table, not the layout's.
  const auto fieldName = path.substr(close + 2);
  for (const auto& f : array->fields)
    if (f.name == fieldName) {
      out.field = &f;
      out.base = array->PositionOf(index);
      return FieldResult::Ok();
    }
  return FieldResult::Refused("no field \"" + std::string(fieldName) + "\" in " + std::string(array->name));
}

FieldResult WireRecord::GetText(std::string_view path, std::string& text) const {
  Located at;
  if (auto found = Locate(path, at); !found) return found;
  // Only top-level fields are checked for availability; array indexes past the count were already
  // refused by Locate.
  if (at.base == 0 && !IsAvailable(*at.field))
    return FieldResult::Refused(std::string(FieldCaption(*at.field)) + " was not in the device's reply");
  text = LoadFieldText(bytes_, at.base, *at.field);
  return FieldResult::Ok();
}

FieldResult WireRecord::SetText(std::string_view path, std::string_view text) {
  Located at;
  if (auto found = Locate(path, at); !found) return found;
  const WireField& field = *at.field;
  // Reserved and zeroed fields refuse text; they go back as received or as zeros.
  if (field.role != FieldRole::kValue)
    return FieldResult::Refused(std::string(FieldCaption(field)) + " is reserved and cannot be set");
  auto stored = StoreFieldText(bytes_, at.base, field, text);
  // Text that sets a count field raises that array's limit, as SetAt does.
  if (stored) CountWritten(field, at.base);
  return stored;
}

bool WireRecord::IsSecret(std::string_view path) const {
  Located at;
  // An unknown path counts as not secret.
  return Locate(path, at) && at.field->secret;
}

std::string WireRecord::ValueProblem(std::string_view path) const {
  Located at;
  // Unknown or unreceived fields report no problem.
  if (!Locate(path, at) || (at.base == 0 && !IsAvailable(*at.field))) return "";
  return FieldValueProblem(*at.field, GetAt(*at.field, at.base));
}

namespace {

std::string DumpLine(std::string_view name, const std::string& value, std::string_view note) {
  std::string line = "  " + std::string(name);
  // Names pad to 24 columns so the values line up; longer names push the value right.
  if (line.size() < 24) line.resize(24, ' ');
  line += value;
  if (!note.empty()) line += "  (" + std::string(note) + ")";
  return line + "\n";
}

}  // namespace

std::string WireRecord::Dump(bool revealSecrets) const {
  std::string out = std::string(layout_->name) + " (" + std::to_string(received_) + " of " +
                    std::to_string(layout_->size) + " bytes received)\n";
  const auto describe = [this, revealSecrets](const WireField& f, std::size_t base) {
    // Secrets show as kSecretText unless revealSecrets is set.
    if (f.secret && !revealSecrets) return std::string(kSecretText);
    if (!f.isNumber()) return LoadFieldText(bytes_, base, f);
    return FormatFieldValueWithUnit(f, GetAt(f, base));  // marks a value outside its list
  };
  const auto problem = [this, revealSecrets](const WireField& f, std::size_t base) {
    // List values get no note here because describe already appends "(not in list)"; hidden
    // secrets get none.
    if ((f.secret && !revealSecrets) || f.format == FieldFormat::kList) return std::string();
    return FieldValueProblem(f, GetAt(f, base));
  };
  for (const auto& f : layout_->fields) {
    std::string note = f.role == FieldRole::kReserved ? "reserved, sent back"
                       : f.role == FieldRole::kZeroed ? "reserved, sent as zeros"
                       : !f.copyOf.empty()            ? "sent as a copy"
                                                       : "";
    // A range problem is placed before the role note.
    if (const auto p = problem(f, 0); !p.empty()) note = note.empty() ? p : p + ", " + note;
    // "not received" replaces every other note.
    if (!IsAvailable(f)) note = "not received";
    out += DumpLine(f.name, describe(f, 0), note);
  }
  for (const auto& a : layout_->arrays) {
    const std::size_t count = ElementCount(a);
    // One line gives each array's record count, then one line per field of each counted record,
    // named as in paths.
    out += "  " + std::string(a.name) + ": " + std::to_string(count) + " records\n";
    for (std::size_t i = 0; i < count; ++i)
      for (const auto& f : a.fields) {
        const std::string name = std::string(a.name) + "[" + std::to_string(i) + "]." + std::string(f.name);
        out += DumpLine(name, describe(f, a.PositionOf(i)), problem(f, a.PositionOf(i)));
      }
  }
  return out;
}
