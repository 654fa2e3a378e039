#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/SimDeviceConfig.h"
#include "sim/SimDeviceState.h"
#include "sim/SimFaults.h"
#include "sim/SimHostileReplies.h"

class SimPortSocket;

// What happened to a device's traffic so far.
struct SimDeviceCounters {
  std::uint64_t framesReceived = 0;  // requests for this device, answered or not
  std::uint64_t framesIgnored = 0;   // arrived while silent
  std::uint64_t repliesSent = 0;
  std::uint64_t repliesDropped = 0;
  std::uint64_t repliesCorrupted = 0;
  std::uint64_t repliesDuplicated = 0;
  std::uint64_t importFramesReceived = 0;  // configuration blocks (code 25), answered or not
};

// One simulated device: its state, faults and counters. Shared between the
// simulator and its users; every member is safe to call from any thread.
class SimulatedDevice {
 public:
  SimulatedDevice(SimDeviceId id, const SimDeviceConfig& config, std::shared_ptr<SimPortSocket> socket);

  SimDeviceId id() const { return id_; }
  std::uint32_t address() const { return address_; }
  std::uint16_t port() const { return port_; }
  std::uint16_t typeCode() const { return typeCode_; }
  const std::string& name() const { return name_; }
  // False once removed from its simulator: queued work for it is dropped.
  bool attached() const { return attached_.load(); }

  void SetFaults(const SimFaults& faults);
  SimFaults faults() const;
  // A silent device ignores every request until it is made to speak again.
  void SetSilent(bool silent);
  // Handles the next `frames` requests, then falls silent.
  void SilentAfter(std::uint64_t frames);
  bool silent() const;

  SimDeviceCounters counters() const;

  // Runs `f` on the device's state under its lock.
  template <class F>
  auto WithState(F&& f) {
    std::lock_guard lock(mutex_);
    return f(state_);
  }
  std::optional<std::vector<std::uint8_t>> StoredSetting(std::uint8_t writeCode) const;
  std::vector<std::uint8_t> ConfigImage();

  // The manager that last spoke to the device: where a restart notice goes.
  struct Peer {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
  };
  std::optional<Peer> lastPeer() const;

  // The simulator's side; called with mutex() held.
  struct ReplyFate {
    bool drop = false;
    bool corrupt = false;
    bool duplicate = false;
    std::chrono::milliseconds delay{0};
  };
  // Counts an arriving request; false when the device is silent and ignores it.
  bool AdmitRequest(const Peer& from, std::uint8_t command);
  // Decides what happens to one reply about to leave (counts it).
  ReplyFate DecideReplyFate();
  // The datagrams that carry one reply out, after the duplicate and hostile faults.
  std::vector<std::vector<std::uint8_t>> ShapeReply(std::vector<std::uint8_t> frame, const ReplyFate& fate);
  void CountSent();
  bool LockedSilent() const { return silent_; }
  SimDeviceState& LockedState() { return state_; }
  std::mutex& mutex() { return mutex_; }
  const std::shared_ptr<SimPortSocket>& socket() const { return socket_; }
  void Detach() { attached_.store(false); }

 private:
  void ReseedLocked();
  double NextUniform();

  const SimDeviceId id_;
  const std::uint32_t address_;
  const std::uint16_t port_;
  const std::uint16_t typeCode_;
  const std::string name_;
  const std::shared_ptr<SimPortSocket> socket_;
  std::atomic<bool> attached_{true};

  mutable std::mutex mutex_;
  SimDeviceState state_;
  SimFaults faults_;
  SimHostileReplies hostile_;
  std::uint64_t rngState_ = 0;  // splitmix64: small enough for 20,000 devices
  bool silent_ = false;
  std::optional<std::uint64_t> framesUntilSilent_;
  std::optional<Peer> lastPeer_;
  SimDeviceCounters counters_;
};

using SimDevicePtr = std::shared_ptr<SimulatedDevice>;
