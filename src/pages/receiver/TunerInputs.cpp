/*
 * Builds the four-, six-, eight- and sixteen-tuner layouts from one template and picks the one a
 * read reply fits. Each layout is a run of 29-byte tuner records from offset 0; the first three
 * also place the extension fields just after the last record. ShapeOfReply picks the layout and
 * byte count that DecodeReply decodes, and EncodeWrite trims the write back to the records when no
 * extension was read.
 */
#include "pages/receiver/TunerInputs.h"

#include <array>

#include "wire/WireRecord.h"

namespace TunerInputs {

namespace {

constexpr std::array<WireField, 5> kExtension = {kMarker, kIpAddress, kPort, kMac, kExtensionReserved};

template <std::size_t N>
struct Tables {
  // The records alone take 116, 174, 232 and 464 bytes for four, six, eight and sixteen tuners;
  // the extension's marker sits at this offset.
  static constexpr std::size_t kRecords = N * TunerInputRecord::kSize;
  static constexpr auto kFields = ShiftFields(kExtension, kRecords);
  static constexpr WireRecordArray kArrays[] = {
      {.name = "tuners", .offset = 0, .stride = TunerInputRecord::kSize, .maxCount = N,
       .fields = TunerInputRecord::kFields}};
};

// Size counts the extension only when the layout may have one, while minimumLength stays the
// records alone so a reply without it still fits; a layout without the extension gets no top-level
// fields.
constexpr WireLayout Make(std::string_view name, std::string_view description, std::size_t records,
                          std::span<const WireField> fields, std::span<const WireRecordArray> arrays,
                          bool extension) {
  return WireLayout{.name = name,
                    .description = description,
                    .readCommand = kReadCommand,
                    .writeCommand = kWriteCommand,
                    .size = records + (extension ? kExtensionSize : 0),
                    .minimumLength = records,
                    .fields = extension ? fields : std::span<const WireField>{},
                    .arrays = arrays};
}

constexpr WireLayout k4 = Make("TunerInputs4", "Four satellite tuners, optional IP extension (0xA0 + 96 bytes)",
                               Tables<4>::kRecords, Tables<4>::kFields, Tables<4>::kArrays, true);
constexpr WireLayout k6 = Make("TunerInputs6", "Six satellite tuners, optional IP extension (0xA0 + 96 bytes)",
                               Tables<6>::kRecords, Tables<6>::kFields, Tables<6>::kArrays, true);
constexpr WireLayout k8 = Make("TunerInputs8", "Eight satellite tuners, optional IP extension (0xA0 + 96 bytes)",
                               Tables<8>::kRecords, Tables<8>::kFields, Tables<8>::kArrays, true);
constexpr WireLayout k16 = Make("TunerInputs16", "Sixteen satellite tuners", Tables<16>::kRecords, {},
                                Tables<16>::kArrays, false);

// The extension after `records` bytes: the marker and the whole block.
bool ExtensionAt(std::span<const std::uint8_t> payload, std::size_t records) {
  // The size test comes first, so the marker byte is read only when it exists; with 174 bytes of
  // records, both 271 bytes and 0xA0 at offset 174 are needed.
  return payload.size() >= records + kExtensionSize && payload[records] == kExtensionMarker;
}

ReplyShape Shape(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  // For the sixteen-tuner layout size equals minimumLength, so no extension is ever reported and
  // the length is 464.
  const bool extension = layout.size > layout.minimumLength && ExtensionAt(payload, layout.minimumLength);
  return {&layout, extension ? layout.size : layout.minimumLength, extension};
}

}  // namespace

const WireLayout& Layout4() { return k4; }
const WireLayout& Layout6() { return k6; }
const WireLayout& Layout8() { return k8; }
const WireLayout& Layout16() { return k16; }

const WireRecordArray& Tuners(const WireLayout& layout) { return layout.arrays[0]; }
// The count comes from the layout, not from the reply.
std::size_t TunerCount(const WireLayout& layout) { return Tuners(layout).maxCount; }

const WireField* ExtensionField(const WireLayout& layout, const WireField& field) {
  return layout.FindField(field.name);
}

std::optional<ReplyShape> ShapeOfReply(int parameter, std::span<const std::uint8_t> payload) {
  const auto fits = [&](const WireLayout& layout) { return payload.size() >= layout.minimumLength; };
  if (parameter == 0) return fits(k4) ? std::optional(Shape(k4, payload)) : std::nullopt;
  if (parameter == 39) return fits(k16) ? std::optional(Shape(k16, payload)) : std::nullopt;
  // Eight tuners with the extension, then six with it, then eight, then six:
  // a six-tuner reply with its extension (271 bytes) is longer than eight
  // bare records and must not be read as them.
  if (ExtensionAt(payload, k8.minimumLength)) return Shape(k8, payload);
  if (ExtensionAt(payload, k6.minimumLength)) return Shape(k6, payload);
  // Without a marker the longer layout is tried first: 232 or more bytes read as eight tuners, 174
  // to 231 as six. A 300-byte reply with 0xA0 at 174 is too short for eight with the extension and
  // reads as six with it, length 271.
  if (fits(k8)) return Shape(k8, payload);
  if (fits(k6)) return Shape(k6, payload);
  return std::nullopt;
}

std::optional<WireRecord> DecodeReply(int parameter, std::span<const std::uint8_t> payload) {
  const auto shape = ShapeOfReply(parameter, payload);
  if (!shape) return std::nullopt;
  // Bytes past the shape's length are left out of the decode.
  return WireRecord::Decode(*shape->layout, payload.first(shape->length));
}

bool HasExtension(const WireRecord& record) {
  const WireField* marker = ExtensionField(record.layout(), kMarker);
  return marker && record.hasTail() && record.Get(*marker) == kExtensionMarker;
}

std::vector<std::uint8_t> EncodeWrite(const WireRecord& record) {
  std::vector<std::uint8_t> out = record.Encode();
  // Without the extension the encoded bytes are cut to the records, 174 for six tuners for
  // example, so the write carries only what was read.
  if (!HasExtension(record)) out.resize(record.layout().minimumLength);
  return out;
}

}  // namespace TunerInputs
