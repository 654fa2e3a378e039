#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "link/LinkFrame.h"

struct SimDeviceState;
class SimReplies;

// One received request as a behaviour sees it: the header and the payload,
// bounded by what actually arrived.
struct SimRequest {
  LinkFrameHeader header;
  std::span<const std::uint8_t> payload;
};

// A reply a behaviour asks for. The simulator adds the device's type code and
// the CRC, and applies the device's faults.
struct SimReply {
  std::uint8_t command = 0;
  std::uint8_t segmentNumber = 1;
  std::uint8_t segmentCount = 1;
  std::vector<std::uint8_t> payload;
  std::chrono::milliseconds after{0};
};

// Work a behaviour leaves for later (a save that takes a while): it runs on the
// simulator thread with the device's state, unless the device was removed.
using SimLaterWork = std::function<void(SimDeviceState&, SimReplies&)>;
struct SimLater {
  std::chrono::milliseconds after{0};
  SimLaterWork work;
};

// What a behaviour hands back: replies and later work, collected while the
// device's state is locked and carried out after.
class SimReplies {
 public:
  void Reply(std::uint8_t command, std::uint8_t segmentNumber, std::uint8_t segmentCount,
             std::vector<std::uint8_t> payload, std::chrono::milliseconds after = std::chrono::milliseconds(0)) {
    replies_.push_back({command, segmentNumber, segmentCount, std::move(payload), after});
  }
  void Later(std::chrono::milliseconds after, SimLaterWork work) { laters_.push_back({after, std::move(work)}); }

  std::vector<SimReply>& replies() { return replies_; }
  std::vector<SimLater>& laters() { return laters_; }
  bool empty() const { return replies_.empty() && laters_.empty(); }

 private:
  std::vector<SimReply> replies_;
  std::vector<SimLater> laters_;
};
