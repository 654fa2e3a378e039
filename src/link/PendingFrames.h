#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The frames waiting to be sent to one device, oldest first. A new frame
// replaces a waiting one that carries the same command code (so a periodic
// request never piles up and a repeated command sends only its latest form);
// any other frame waits behind the ones already queued. Storage exists only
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
