#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Moves a table of up to `capacity` bytes in chunks of at most 1024 bytes.
// Read: the request names an offset (2 bytes, big-endian); the reply gives
// offset, total length and chunk length (2 bytes each) and the chunk. Write:
// offset, chunk length and the chunk; the reply gives offset and length.
// With a prefix (the IP QAM modulators: 8 bytes, byte 1 of a reply the
// module count) every request and reply carries it before those fields.
//
// Every reply is checked against what was asked: an offset not asked for, a
// length of 0, above 1024 or beyond the payload, or an end or total beyond
// the capacity ends the transfer with a message; nothing is written outside
// the table and an empty chunk never loops.
class ChunkedTableTransfer {
 public:
  static constexpr std::size_t kMaxChunk = 1024;
  static constexpr std::size_t kPrefix102 = 8;

  enum class State { kIdle, kReading, kWriting, kDone, kFailed };
  struct Step {
    State state = State::kIdle;
    std::vector<std::uint8_t> request;  // the next frame's payload while reading or writing
    std::string message;                // why it failed
  };

  ChunkedTableTransfer(std::size_t capacity, std::size_t prefixSize = 0);

  Step StartRead();
  Step OnReadReply(std::span<const std::uint8_t> payload);
  // `table` is sent whole (at most the capacity).
  Step StartWrite(std::span<const std::uint8_t> table);
  Step OnWriteReply(std::span<const std::uint8_t> payload);

  State state() const { return state_; }
  // The table read (its total length), or the one being written.
  const std::vector<std::uint8_t>& table() const { return table_; }
  // Byte 1 of the last prefixed reply.
  std::optional<std::uint8_t> moduleCount() const { return moduleCount_; }
  // The request a device answers: offset (read), or offset and length with
  // the chunk (write), after the prefix.
  std::size_t prefixSize() const { return prefix_; }

 private:
  Step Fail(std::string message);
  Step ReadRequest();
  Step WriteRequest();

  std::size_t capacity_;
  std::size_t prefix_;
  State state_ = State::kIdle;
  std::vector<std::uint8_t> table_;
  std::size_t offset_ = 0;
  std::size_t chunk_ = 0;  // length of the chunk last written
  std::optional<std::uint8_t> moduleCount_;
};
