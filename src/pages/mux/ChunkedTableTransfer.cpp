/*
 * Runs the chunked table exchange as a state machine: StartRead or StartWrite resets the state and
 * returns the first request, and each reply passed to OnReadReply or OnWriteReply returns the next
 * request, ends in kDone, or ends in kFailed with a message. The caller sends each Step's request
 * and feeds the matching reply back. A reply arriving in another state returns the current state
 * and no request.
 */
#include "pages/mux/ChunkedTableTransfer.h"

#include <algorithm>

namespace {

// Writes the low 16 bits big-endian, so 1024 becomes the bytes 0x04 0x00.
void PutU16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(std::uint8_t(value >> 8));
  out.push_back(std::uint8_t(value));
}

std::size_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::size_t(bytes[at]) << 8 | bytes[at + 1];
}

}  // namespace

ChunkedTableTransfer::ChunkedTableTransfer(std::size_t capacity, std::size_t prefixSize)
    : capacity_(capacity), prefix_(prefixSize) {}

ChunkedTableTransfer::Step ChunkedTableTransfer::Fail(std::string message) {
  state_ = State::kFailed;
  return {state_, {}, std::move(message)};
}

ChunkedTableTransfer::Step ChunkedTableTransfer::ReadRequest() {
  std::vector<std::uint8_t> request(prefix_, 0);
  PutU16(request, offset_);
  return {state_, std::move(request), {}};
}

ChunkedTableTransfer::Step ChunkedTableTransfer::WriteRequest() {
  // The last chunk takes what remains: a 2500-byte table goes out as 1024, 1024 and 452 bytes.
  // chunk_ is kept so the reply's length can be checked against it.
  chunk_ = std::min(kMaxChunk, table_.size() - offset_);
  std::vector<std::uint8_t> request(prefix_, 0);
  PutU16(request, offset_);
  PutU16(request, chunk_);
  request.insert(request.end(), table_.begin() + std::ptrdiff_t(offset_),
                 table_.begin() + std::ptrdiff_t(offset_ + chunk_));
  return {state_, std::move(request), {}};
}

ChunkedTableTransfer::Step ChunkedTableTransfer::StartRead() {
  state_ = State::kReading;
  table_.clear();
  offset_ = 0;
  moduleCount_.reset();
  return ReadRequest();
}

ChunkedTableTransfer::Step ChunkedTableTransfer::OnReadReply(std::span<const std::uint8_t> payload) {
  if (state_ != State::kReading) return {state_, {}, {}};
  // Six bytes of offset, total and length must follow the prefix before any field is read.
  if (payload.size() < prefix_ + 6) return Fail("The PID table reply is too short.");
  if (prefix_ > 1) moduleCount_ = payload[1];
  const auto fields = payload.subspan(prefix_);
  const std::size_t offset = U16(fields, 0), total = U16(fields, 2), length = U16(fields, 4);
  if (offset != offset_) return Fail("The PID table reply is for another part of the table.");
  if (total > capacity_) return Fail("The PID table is longer than the page can hold.");
  // The length must fit the payload after the six header bytes and stay inside the total, so the
  // copy below cannot run past either.
  if (length == 0 || length > kMaxChunk || length > fields.size() - 6 || offset + length > total)
    return Fail("The PID table reply carries a chunk of a wrong length.");
  // A reply at offset 0 sizes the table to its total; every later reply must report that same
  // total.
  if (offset == 0) table_.assign(total, 0);
  if (table_.size() != total) return Fail("The PID table changed its length while being read.");
  std::copy_n(fields.begin() + 6, length, table_.begin() + std::ptrdiff_t(offset));
  offset_ = offset + length;
  if (offset_ >= total) {
    state_ = State::kDone;
    return {state_, {}, {}};
  }
  return ReadRequest();
}

ChunkedTableTransfer::Step ChunkedTableTransfer::StartWrite(std::span<const std::uint8_t> table) {
  if (table.size() > capacity_) return Fail("The PID table is longer than the device can hold.");
  state_ = State::kWriting;
  table_.assign(table.begin(), table.end());
  offset_ = 0;
  if (table_.empty()) {
    state_ = State::kDone;
    return {state_, {}, {}};
  }
  return WriteRequest();
}

ChunkedTableTransfer::Step ChunkedTableTransfer::OnWriteReply(std::span<const std::uint8_t> payload) {
  if (state_ != State::kWriting) return {state_, {}, {}};
  if (payload.size() < prefix_ + 4) return Fail("The PID table reply is too short.");
  if (prefix_ > 1) moduleCount_ = payload[1];
  const auto fields = payload.subspan(prefix_);
  const std::size_t offset = U16(fields, 0), length = U16(fields, 2);
  if (offset != offset_ || length != chunk_) return Fail("The device took another part of the PID table.");
  offset_ += length;
  if (offset_ >= table_.size()) {
    state_ = State::kDone;
    return {state_, {}, {}};
  }
  return WriteRequest();
}
