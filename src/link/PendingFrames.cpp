#include "link/PendingFrames.h"

#include <utility>

PendingFrames::PutResult PendingFrames::Put(std::vector<std::uint8_t> frame) {
  // The type code is the device's own, so equal bytes mean an identical frame.
  for (const auto& waiting : frames_)
    if (waiting == frame) return PutResult::kReplaced;
  if (frames_.size() >= kCapacity) return PutResult::kFull;
  frames_.push_back(std::move(frame));
  return PutResult::kQueued;
}
