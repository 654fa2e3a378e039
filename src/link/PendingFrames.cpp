#include "link/PendingFrames.h"

#include <utility>

#include "link/LinkFrame.h"

PendingFrames::PutResult PendingFrames::Put(std::vector<std::uint8_t> frame) {
  const std::uint8_t command = frame[LinkFrame::kCommandOffset];
  for (auto& waiting : frames_) {
    if (waiting[LinkFrame::kCommandOffset] == command) {
      waiting = std::move(frame);
      return PutResult::kReplaced;
    }
  }
  if (frames_.size() >= kCapacity) return PutResult::kFull;
  frames_.push_back(std::move(frame));
  return PutResult::kQueued;
}
