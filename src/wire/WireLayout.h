#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "wire/WireField.h"

// Bytes a layout sends around its record: the read request, and what a
// write puts before and after the record. `initial` is what goes out when
// nothing is named; `fields` name the parts a caller fills in (an input
// number, a program index), with offsets inside these bytes.
struct WireFrameBytes {
  std::span<const std::uint8_t> initial = {};
  std::span<const WireField> fields = {};

  std::size_t size() const { return initial.size(); }
  bool empty() const { return initial.empty(); }
  const WireField* FindField(std::string_view fieldName) const;
};

// A byte a reply must hold to be taken as this layout (offset inside the
// reply payload, compared under `mask`). A reply of another shape is refused,
// never misread.
struct WireGuard {
  std::size_t offset = 0;
  std::uint8_t value = 0;
  std::uint8_t mask = 0xFF;
};

// Where the reply to a write says whether the device took it.
struct WireWriteStatus {
  bool checked = false;       // false: any reply to the write counts as accepted
  std::size_t offset = 0;     // inside the write reply's payload
  std::uint8_t accepted = 0;  // the status byte of an accepted write
};

// A fixed-layout payload: its field table, the commands that read and write
// it, its full size and the minimum a reply must hold to be parsed at all.
// Fields that end beyond `minimumLength` form the optional tail: they count
// only when a reply carries the whole layout.
//
// Framing: the record need not fill a whole frame. A read may carry request
// bytes; the record may start `recordOffset` bytes into the reply; replies
// may have to hold guard bytes or come as a given segment; a write may put
// bytes before and after the record and be answered with a status byte. The
// defaults describe a record that is the whole payload both ways.
struct WireLayout {
  std::string_view name = {};
  std::string_view description = {};
  std::uint8_t readCommand = 0;   // 0: none
  std::uint8_t writeCommand = 0;  // 0: none
  std::size_t size = 0;
  std::size_t minimumLength = 0;
  std::span<const WireField> fields = {};
  std::span<const WireRecordArray> arrays = {};

  WireFrameBytes request = {};        // read request payload (empty: the read carries none)
  std::size_t recordOffset = 0;       // where the record starts in a read reply
  std::span<const WireGuard> replyGuards = {};
  std::uint8_t replySegment = 0;      // 0: a reply of any segment number; else only that one
  WireFrameBytes writePrefix = {};    // sent before the record in a write
  WireFrameBytes writeSuffix = {};    // sent after it
  WireWriteStatus writeStatus = {};

  const WireField* FindField(std::string_view fieldName) const;
  const WireRecordArray* FindArray(std::string_view arrayName) const;
  bool IsTailField(const WireField& field) const { return field.end() > minimumLength; }
  // The shortest reply payload that can be parsed: the record's minimum
  // after its offset, and every guard byte.
  std::size_t MinimumReplyLength() const;
  bool HasSecrets() const;
};

// Field tables of a shared block and of the payload that embeds it are
// written once and joined at compile time.
template <std::size_t N, std::size_t M>
constexpr std::array<WireField, N + M> JoinFields(const std::array<WireField, N>& a, const std::array<WireField, M>& b) {
  std::array<WireField, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < M; ++i) out[N + i] = b[i];
  return out;
}

// The same fields `by` bytes further on: a record that another form carries
// behind a longer head.
template <std::size_t N>
constexpr std::array<WireField, N> ShiftFields(const std::array<WireField, N>& fields, std::size_t by) {
  std::array<WireField, N> out = fields;
  for (auto& f : out) f = ShiftField(f, by);
  return out;
}
