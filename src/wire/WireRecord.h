#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireFrameRecord.h"
#include "wire/WireLayout.h"

// The bytes of one layout as last read (or as a page or tool changed them).
// Bytes nobody edits stay as read, so an encode sends them back unchanged;
// only fields whose role says so are sent as zeros.
class WireRecord {
 public:
  // All zeros, as before the first read.
  explicit WireRecord(const WireLayout& layout);

  // Nothing when the reply payload does not fit the layout's framing (too
  // short for the minimum after the record's offset, a guard byte differs,
  // another segment): such a reply is not parsed. The optional tail counts
  // only when the payload holds the whole layout; otherwise its bytes stay
  // zero. With the default framing the payload is the record.
  static std::optional<WireRecord> Decode(const WireLayout& layout, std::span<const std::uint8_t> payload);
  static std::optional<WireRecord> Decode(const WireLayout& layout, const ReplyView& reply);

  const WireLayout& layout() const { return *layout_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::size_t receivedLength() const { return received_; }
  bool hasTail() const { return received_ >= layout_->size; }
  // A tail field of a reply that did not carry the tail is not available.
  bool IsAvailable(const WireField& field) const { return !layout_->IsTailField(field) || hasTail(); }

  // The record to send: its bytes with zeroed fields cleared; for a layout
  // with a counted array, cut after the last counted record.
  std::vector<std::uint8_t> Encode() const;
  // The whole write payload: the write prefix, the record, the write suffix
  // (the layout's initial bytes where no frame record is given).
  std::vector<std::uint8_t> EncodeWrite(const WireFrameRecord* prefix = nullptr,
                                        const WireFrameRecord* suffix = nullptr) const;
  // The same, but a record read without its optional tail goes back without
  // it (the fixed part and the whole array records that arrived): a device
  // that did not send the tail is not handed one of zeros. Pages that know
  // their device keeps the whole record use EncodeWrite.
  std::vector<std::uint8_t> EncodeWriteAsRead(const WireFrameRecord* prefix = nullptr,
                                              const WireFrameRecord* suffix = nullptr) const;
  // A read reply as a device sends it: the bytes before the record (zero but
  // for the guard values), then the record. The simulator answers with it.
  std::vector<std::uint8_t> EncodeReply() const;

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

  // By path, for tools: "frequency" or "records[2].pid". GetText gives the
  // value of secret fields too: callers that show it check IsSecret first.
  FieldResult GetText(std::string_view path, std::string& text) const;
  FieldResult SetText(std::string_view path, std::string_view text);
  bool IsSecret(std::string_view path) const;
  // Empty when the value at `path` is one its field allows; else what is
  // wrong with it ("not in list", "above 99999.999 MHz").
  std::string ValueProblem(std::string_view path) const;

  // One line per field: name, value with unit, and notes (not in list, out
  // of range, not received, reserved). Secret fields show as "(secret)"
  // unless revealed.
  std::string Dump(bool revealSecrets = false) const;

 private:
  struct Located {
    const WireField* field = nullptr;
    std::size_t base = 0;  // where the field's record starts
  };
  FieldResult Locate(std::string_view path, Located& out) const;
  std::vector<std::uint8_t> Framed(std::span<const std::uint8_t> record, const WireFrameRecord* prefix,
                                   const WireFrameRecord* suffix) const;
  std::size_t ReadExtent() const;
  std::uint32_t GetAt(const WireField& field, std::size_t base) const;
  FieldResult SetAt(const WireField& field, std::size_t base, std::uint64_t value);
  // A count written here (not read from a reply) may use the whole storage.
  void CountWritten(const WireField& field, std::size_t base);
  std::size_t StorageRoom(const WireRecordArray& array, std::size_t extent) const;
  void ClearPartialRecords(const WireRecordArray& array);

  const WireLayout* layout_;
  std::vector<std::uint8_t> bytes_;
  std::size_t received_ = 0;
  // Per array of the layout: how many whole records arrived (all the storage
  // holds for a record built here, or once a count is written here).
  std::vector<std::size_t> arrayLimits_;
};
