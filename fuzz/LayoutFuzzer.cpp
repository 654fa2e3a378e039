// Every declared wire layout: any bytes decode without harm, an unedited
// record encodes back exactly the bytes it read, and an edit changes only
// what it edits. Input: a layout selector, an edit (field selector and
// value), then the reply payload.
#include <algorithm>

#include "FuzzSupport.h"
#include "wire/WireFieldText.h"
#include "FuzzLayouts.h"
#include "wire/WireRecord.h"

namespace {
constexpr std::string_view kTarget = "layouts";

struct Region {
  std::size_t offset, width;
};

// The bytes an encode of the unedited record must send: the payload as read
// (the optional tail and the array records beyond the fixed part only when
// they count: a record cut off by the reply's end is not sent back), zeroed
// fields cleared, copies taken from the bytes read.
std::vector<std::uint8_t> ExpectedEncode(const WireRecord& record, std::span<const std::uint8_t> payload,
                                         std::size_t encodedSize) {
  const WireLayout& layout = record.layout();
  std::vector<std::uint8_t> base(layout.size, 0);
  std::vector<bool> inCountedRecord(layout.size, false), inRecordSlot(layout.size, false);
  for (const auto& a : layout.arrays) {
    for (std::size_t n = 0; n < a.maxCount && a.PositionOf(n) < layout.size; ++n)
      for (std::size_t i = a.PositionOf(n); i < a.PositionOf(n) + a.stride && i < layout.size; ++i)
        inRecordSlot[i] = true;
    for (std::size_t n = 0; n < record.ElementCount(a); ++n)
      for (std::size_t i = a.PositionOf(n); i < a.PositionOf(n) + a.stride && i < layout.size; ++i)
        inCountedRecord[i] = true;
  }
  // With arrays, bytes outside every record slot arrive as they came.
  const bool copiesReceived = !layout.arrays.empty();
  for (std::size_t i = 0; i < layout.size && i < payload.size(); ++i)
    if (i < layout.minimumLength || record.hasTail() || inCountedRecord[i] || (copiesReceived && !inRecordSlot[i]))
      base[i] = payload[i];
  std::vector<std::uint8_t> out = base;
  for (const auto& f : layout.fields) {
    if (f.role == FieldRole::kZeroed) std::fill_n(out.begin() + std::ptrdiff_t(f.offset), f.width, 0);
    const WireField* source = f.copyOf.empty() ? nullptr : layout.FindField(f.copyOf);
    if (source && source->width == f.width)
      std::copy_n(base.begin() + std::ptrdiff_t(source->offset), f.width, out.begin() + std::ptrdiff_t(f.offset));
  }
  for (const auto& a : layout.arrays)
    for (std::size_t i = 0; i < record.ElementCount(a); ++i)
      for (const auto& f : a.fields)
        if (f.role == FieldRole::kZeroed)
          std::fill_n(out.begin() + std::ptrdiff_t(a.PositionOf(i) + f.offset), f.width, 0);
  out.resize(std::min(out.size(), encodedSize));
  return out;
}

bool IsCountField(const WireLayout& layout, const WireField& field) {
  return std::any_of(layout.arrays.begin(), layout.arrays.end(),
                     [&](const WireRecordArray& a) { return a.countField == field.name; });
}

// Every field by path, in and out of range, and the dump: none may read past the record.
void ReadEverything(const WireRecord& record) {
  std::string text;
  for (const auto& f : record.layout().fields) {
    (void)record.GetText(f.name, text);
    if (f.isNumber()) (void)FormatFieldValueWithUnit(f, record.Get(f));
    else (void)record.GetBytes(f);
  }
  for (const auto& a : record.layout().arrays) {
    const std::size_t count = record.ElementCount(a);
    for (std::size_t i = 0; i <= count + 1 && i <= a.maxCount + 1; ++i)
      for (const auto& f : a.fields) {
        (void)record.GetText(std::string(a.name) + "[" + std::to_string(i) + "]." + std::string(f.name), text);
        (void)record.GetElement(a, i, f);
      }
  }
  (void)record.Dump();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto layouts = FuzzLayouts();
  FuzzInput in(data, size);
  const WireLayout& layout = *layouts[in.u8() % layouts.size()];
  const std::uint8_t fieldChoice = in.u8();
  const std::uint32_t newValue = in.u32();
  // An exact copy, so a read past the payload is an address-sanitizer report.
  const auto rest = in.rest();
  const std::vector<std::uint8_t> payload(rest.begin(), rest.end());
  const std::string what = std::string(layout.name) + " payload " + Hex(payload, 600);

  const auto record = WireRecord::Decode(layout, payload);
  // Guards and the reply segment may refuse a long enough reply; a short one never decodes.
  FUZZ_CHECK(kTarget, !record || payload.size() >= layout.MinimumReplyLength(), what);
  if (!record) return 0;
  // The record starts `recordOffset` bytes into the reply.
  const auto body = std::span<const std::uint8_t>(payload).subspan(layout.recordOffset);
  FUZZ_CHECK(kTarget, record->receivedLength() == std::min(body.size(), layout.size), what);

  // A counted array never holds more records than the bytes received.
  for (const auto& a : layout.arrays) {
    const std::size_t count = record->ElementCount(a);
    FUZZ_CHECK(kTarget, count <= a.maxCount, what);
    FUZZ_PROPERTY(kTarget, "array-bounded-by-received", count == 0 || a.PositionOf(count - 1) + a.stride <= record->receivedLength(),
               std::string(a.name) + " holds " + std::to_string(count) + " records in " + what);
  }
  ReadEverything(*record);

  const auto encoded = record->Encode();
  FUZZ_CHECK(kTarget, encoded.size() >= layout.minimumLength && encoded.size() <= layout.size, what);
  const auto expected = ExpectedEncode(*record, body, encoded.size());
  FUZZ_PROPERTY(kTarget, "encode-sends-back-read", encoded == expected, what + "\nencoded  " + Hex(encoded, 600) + "\nexpected " + Hex(expected, 600));

  // What was encoded, framed as a device would reply, reads back to the same record.
  const auto again = WireRecord::Decode(layout, record->EncodeReply());
  FUZZ_CHECK(kTarget, again.has_value() && again->Encode() == encoded, what);

  // Setting a field to the value it shows changes nothing; setting another
  // value changes that field only (and the fields that copy it).
  if (layout.fields.empty()) return 0;
  const WireField& field = layout.fields[fieldChoice % layout.fields.size()];
  if (!field.isNumber() || field.role != FieldRole::kValue || IsCountField(layout, field)) return 0;
  if (!record->IsAvailable(field)) return 0;
  WireRecord edited = *record;
  std::string shown;
  if (edited.GetText(field.name, shown)) {
    const auto same = edited.SetText(field.name, shown);
    if (same) FUZZ_CHECK(kTarget, edited.Encode() == encoded, std::string(field.name) + "=" + shown + " in " + what);
  }
  edited = *record;
  if (!edited.Set(field, newValue)) return 0;
  FUZZ_CHECK(kTarget, edited.Get(field) == newValue, what);
  const auto changed = edited.Encode();
  FUZZ_CHECK(kTarget, changed.size() == encoded.size(), what);
  std::vector<Region> allowed{{field.offset, field.width}};
  for (const auto& f : layout.fields)
    if (f.copyOf == field.name) allowed.push_back({f.offset, f.width});
  for (std::size_t i = 0; i < changed.size() && i < encoded.size(); ++i) {
    if (changed[i] == encoded[i]) continue;
    const bool inside = std::any_of(allowed.begin(), allowed.end(),
                                    [&](const Region& r) { return i >= r.offset && i < r.offset + r.width; });
    FUZZ_CHECK(kTarget, inside, "setting " + std::string(field.name) + " changed byte " + std::to_string(i) + " of " + what);
  }
  return 0;
}
