#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sim/SimBehaviourTable.h"
#include "sim/SimDeviceConfig.h"
#include "sim/SimFaults.h"
#include "sim/SimTimerQueue.h"
#include "sim/SimulatedDevice.h"

class SimPortSocket;
class PcapWriter;

struct SimulatorCounters {
  std::uint64_t datagramsReceived = 0;
  std::uint64_t datagramsRejected = 0;  // short, truncated or failing the CRC
  std::uint64_t unknownDevice = 0;      // no device on the address and port asked
  std::uint64_t wrongType = 0;          // the frame's type code is not the device's
  std::uint64_t sendFailures = 0;
};

// Simulated devices on loopback addresses. One socket per distinct port serves
// every address on it, and one thread (poll() over the sockets, an eventfd to
// wake it, a timer queue for delayed replies) answers for all devices, so
// tens of thousands of devices fit in one process.
//
//   DeviceSimulator sim;
//   SimDeviceConfig c{.name = "qam", .typeCode = 0x4101, .address = 0x7F000101, .port = 2009};
//   SimDevicePtr dev = sim.AddDevice(c, &error);    // null on refusal
//   dev->SetFaults({.dropFraction = 0.1, .seed = 7});
//   sim.Start(&error);  ...  sim.Stop();
//
// Devices may be added and removed while running. Work queued for a device
// that was removed since (a delayed reply, a configuration operation) is
// dropped. Every member may be called from any thread; Start and Stop belong
// to the simulator's owner.
class DeviceSimulator {
 public:
  explicit DeviceSimulator(SimBehaviourTable behaviours = StandardSimBehaviours());
  ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  // Refuses (null, `error` set) an address outside 127.0.0.1..127.255.255.254,
  // an address and port already served, or a port that cannot be bound. Port
  // 0 picks a free port; the device's port() tells which.
  SimDevicePtr AddDevice(const SimDeviceConfig& config, std::string* error = nullptr);
  bool RemoveDevice(SimDeviceId id);
  void RemoveAllDevices();
  SimDevicePtr FindDevice(SimDeviceId id) const;
  SimDevicePtr FindDevice(std::uint32_t address, std::uint16_t port) const;
  std::vector<SimDevicePtr> devices() const;  // in order of addition
  std::size_t deviceCount() const;

  // For every device present and every device added later.
  void SetFaultsForAll(const SimFaults& faults);
  void SetSilentForAll(bool silent);

  // Sends the restart notice (command 4) to the manager that last spoke to the
  // device; false when there is no such device or nobody has spoken to it.
  bool SendRestartNotice(SimDeviceId id);
  bool SendRestartNotice(SimDeviceId id, std::uint32_t toAddress, std::uint16_t toPort);

  bool Start(std::string* error = nullptr);
  // Ends the thread and joins it. Devices and queued work stay for a new Start.
  void Stop();
  bool running() const { return thread_.joinable(); }

  // Every datagram received and sent from now on also goes to `capture`
  // (null: no more); received ones as they arrived, even those refused.
  void SetCapture(std::shared_ptr<PcapWriter> capture) { capture_.store(std::move(capture)); }

  SimulatorCounters counters() const;
  // CPU time the simulator's thread has used so far (0 when not running).
  std::chrono::nanoseconds threadCpuTime();

 private:
  using Peer = SimulatedDevice::Peer;
  static std::uint64_t EndpointKey(std::uint32_t address, std::uint16_t port) {
    return (std::uint64_t(address) << 16) | port;
  }

  void Run();
  void Wake();
  void Schedule(std::chrono::milliseconds after, SimTimerQueue::Work work);
  void HandleDatagram(SimPortSocket& socket, const std::uint8_t* bytes, std::size_t length, std::uint32_t from,
                      std::uint16_t fromPort, std::uint32_t to);
  void Deliver(const SimDevicePtr& device, const Peer& peer, SimReplies& out);
  void Emit(const SimDevicePtr& device, const Peer& peer, const SimReply& reply);
  void SendNow(const SimDevicePtr& device, const Peer& peer, const std::vector<std::uint8_t>& bytes);

  const SimBehaviourTable behaviours_;

  mutable std::shared_mutex devicesMutex_;
  std::unordered_map<std::uint64_t, SimDevicePtr> byEndpoint_;
  std::unordered_map<SimDeviceId, SimDevicePtr> byId_;
  std::unordered_map<std::uint16_t, std::weak_ptr<SimPortSocket>> ports_;
  std::unordered_map<std::uint16_t, std::size_t> devicesOnPort_;
  SimDeviceId nextId_ = 1;
  SimFaults faultsForNew_;
  bool silentForNew_ = false;
  std::atomic<std::uint64_t> socketGeneration_{0};

  SimTimerQueue timers_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  std::atomic<std::shared_ptr<PcapWriter>> capture_;
  std::atomic<std::uint64_t> received_{0}, rejected_{0}, unknown_{0}, wrongType_{0}, sendFailures_{0};
};
