#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/CliDeviceSink.h"
#include "link/LinkEngine.h"
#include "model/Inventory.h"

// One device of an inventory reached through a running link engine: the
// tool's page and transfer window for it, a wait until it answers a poll, and
// request/reply exchanges. Failures are CliErrors (exit code 2 for a device
// that does not answer in time).
class CliDeviceLink {
 public:
  static constexpr int kTimeoutExit = 2;
  using Clock = std::chrono::steady_clock;

  // Starts an engine over every device of the inventory and talks to `device`.
  CliDeviceLink(const Inventory& inventory, DevicePtr device);
  ~CliDeviceLink();

  // Talks to another device of the same inventory from now on.
  void Use(DevicePtr device);
  // Polls every device once a second until all have answered or the limit passes.
  void PollAll(const Inventory& inventory, std::chrono::milliseconds limit);

  const DevicePtr& device() const { return device_; }
  const std::string& who() const { return who_; }
  LinkEngine& engine() { return engine_; }
  CliDeviceSink& sink() { return sink_; }

  // Polls once a second until the device answers; a CliError at the deadline.
  void WaitOnline(std::chrono::milliseconds limit);
  // Queues one command after setting the wait for its reply (code, and the
  // segment number when `replySegment` is given), so a fast device is never
  // missed; WaitReply then takes the reply.
  SendResult Send(std::uint8_t command, std::uint8_t segmentNumber, std::uint8_t segmentCount,
                  std::span<const std::uint8_t> payload, std::optional<std::uint8_t> replySegment = std::nullopt);
  std::optional<std::vector<std::uint8_t>> WaitReply(Clock::time_point deadline) { return sink_.WaitReply(deadline); }
  // Send then wait; a CliError when it cannot be sent or no reply comes.
  std::vector<std::uint8_t> Exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                     std::chrono::milliseconds limit);

 private:
  DevicePtr device_;
  std::string who_;
  CliDeviceSink sink_;
  LinkEngine engine_;
};
