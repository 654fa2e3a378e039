#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The frames waiting to be sent to one device, oldest first. A new frame
// that is identical to a waiting one (same code, segment bytes and payload)
// takes its place, so a repeated request never piles up; any other frame,
// even one with the same code, waits behind the ones already queued, so two
// different writes or two transfer blocks are both sent. Storage exists only
// while something waits.
class PendingFrames {
 public:
  static constexpr std::size_t kCapacity = 16;
  enum class PutResult { kQueued, kReplaced, kFull };

  // `frame` is a complete link frame (command code at byte 4).
  PutResult Put(std::vector<std::uint8_t> frame);
  bool empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  const std::vector<std::vector<std::uint8_t>>& frames() const { return frames_; }

 private:
  std::vector<std::vector<std::uint8_t>> frames_;
};
