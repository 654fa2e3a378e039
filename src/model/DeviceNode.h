#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "link/DeviceLink.h"

// Stable name of a device for the length of a run; never reused, so anything
// queued for a device that has since been removed finds nothing.
using DeviceId = std::uint64_t;

// One managed device in memory. Address, port and type code are read by the
// link thread and therefore atomic; names are touched only by the thread that
// owns the inventory. Liveness counter values: 0 never answered, 1..3 online,
// -1 (255 on disk) reported offline.
struct DeviceNode {
  DeviceNode();
  DeviceNode(const DeviceNode&) = delete;
  DeviceNode& operator=(const DeviceNode&) = delete;

  const DeviceId id;
  std::string nodeName;
  std::string deviceName;
  std::atomic<std::uint16_t> typeCode{0};
  std::atomic<std::uint32_t> ipAddress{0};
  std::atomic<std::uint16_t> port{0};
  // Liveness: 3 after a poll reply, one less at each poll; online while
  // above 0. The values at and below 0 name the silent states.
  static constexpr std::int8_t kNeverAnswered = 0;
  static constexpr std::int8_t kReportedOffline = -1;
  static constexpr std::int8_t kPolledNeverAnswered = -2;  // polled once, awaiting its first reply
  std::atomic<std::int8_t> liveness{kNeverAnswered};
  std::atomic<std::uint8_t> busy{0};  // a page waits for the device
  // A configuration transfer runs. Kept apart from `busy` because a page's
  // wait may end (and clear its flag) while a transfer is still running.
  std::atomic<std::uint8_t> transferBusy{0};
  std::atomic<std::uint32_t> versionWord{0};  // last version reply, bytes 0..3 as received, byte 0 high
  DeviceLink link;

  bool isOnline() const { return liveness.load(std::memory_order_relaxed) > 0; }
  // Not polled while either a page or a transfer waits for it.
  bool isBusy() const {
    return busy.load(std::memory_order_relaxed) != 0 || transferBusy.load(std::memory_order_relaxed) != 0;
  }
};

using DevicePtr = std::shared_ptr<DeviceNode>;
