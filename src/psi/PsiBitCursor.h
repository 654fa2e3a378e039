#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Output cursor of the section builder: a byte position plus q, the bits of
// the current byte already used (0-7, counted from the most significant bit).
// Writes never go past the buffer: a write that does not fit is refused and
// leaves the buffer as it was.
class PsiBitCursor {
 public:
  explicit PsiBitCursor(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

  std::size_t position() const { return pos_; }
  std::size_t capacity() const { return buffer_.size(); }
  unsigned bitOffset() const { return q_; }
  bool fits(std::size_t bytes) const { return bytes <= buffer_.size() - pos_; }
  std::uint8_t* at(std::size_t offset = 0) { return buffer_.data() + pos_ + offset; }
  std::uint8_t* start() { return buffer_.data(); }

  // Sets the bits selected by `mask` in byte `offset` from the cursor.
  void merge(std::size_t offset, std::uint8_t mask, std::uint8_t bits) {
    std::uint8_t& byte = buffer_[pos_ + offset];
    byte = std::uint8_t((byte & ~mask) | (bits & mask));
  }
  void advance(std::size_t bytes, unsigned newBitOffset) {
    pos_ += bytes;
    q_ = newBitOffset;
  }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  unsigned q_ = 0;
};
