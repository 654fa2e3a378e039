#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireLayout.h"

// The bytes of one layout as last read (or as a page or tool changed them).
// Bytes nobody edits stay as read, so an encode sends them back unchanged;
// only fields whose role says so are sent as zeros.
class WireRecord {
 public:
  // All zeros, as before the first read.
  explicit WireRecord(const WireLayout& layout);

  // Nothing when the payload is shorter than the layout's minimum: a short
  // reply is not parsed. The optional tail counts only when the payload holds
  // the whole layout; otherwise its bytes stay zero.
  static std::optional<WireRecord> Decode(const WireLayout& layout, std::span<const std::uint8_t> payload);
  static std::optional<WireRecord> Decode(const WireLayout& layout, const ReplyView& reply) {
    return Decode(layout, reply.payload());
  }

  const WireLayout& layout() const { return *layout_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::size_t receivedLength() const { return received_; }
  bool hasTail() const { return received_ >= layout_->size; }
  // A tail field of a reply that did not carry the tail is not available.
  bool IsAvailable(const WireField& field) const { return !layout_->IsTailField(field) || hasTail(); }

  // The payload to send: the record's bytes with zeroed fields cleared; for a
  // layout with a counted array, cut after the last counted record.
  std::vector<std::uint8_t> Encode() const;

  std::uint32_t Get(const WireField& field) const { return GetAt(field, 0); }
  // Range-checked; a refused value leaves the record unchanged.
  FieldResult Set(const WireField& field, std::uint64_t value) { return SetAt(field, 0, value); }
  std::span<const std::uint8_t> GetBytes(const WireField& field) const;
  FieldResult SetBytes(const WireField& field, std::span<const std::uint8_t> value);

  // Records of an array present in this record: the count field (or the
  // fixed count) bounded by the storage and by the bytes received.
  std::size_t ElementCount(const WireRecordArray& array) const;
  std::uint32_t GetElement(const WireRecordArray& array, std::size_t index, const WireField& field) const;
  FieldResult SetElement(const WireRecordArray& array, std::size_t index, const WireField& field, std::uint64_t value);

  // By path, for tools: "frequency" or "records[2].pid".
  FieldResult GetText(std::string_view path, std::string& text) const;
  FieldResult SetText(std::string_view path, std::string_view text);

  // One line per field: name, value with unit, and notes (not in list, not
  // received, reserved).
  std::string Dump() const;

 private:
  struct Located {
    const WireField* field = nullptr;
    std::size_t base = 0;  // where the field's record starts
  };
  FieldResult Locate(std::string_view path, Located& out) const;
  std::uint32_t GetAt(const WireField& field, std::size_t base) const;
  FieldResult SetAt(const WireField& field, std::size_t base, std::uint64_t value);

  const WireLayout* layout_;
  std::vector<std::uint8_t> bytes_;
  std::size_t received_ = 0;
};
