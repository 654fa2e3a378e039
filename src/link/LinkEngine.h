#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "link/DeviceRouteIndex.h"
#include "link/LinkSink.h"
#include "link/PendingFrames.h"
#include "link/SendResult.h"
#include "link/SyncHandoff.h"
#include "model/Inventory.h"

// How the engine copes with the burst of replies to a poll pass: a large
// receive buffer, reads of whatever has arrived after every few polls, and,
// while the pass's replies are still coming in, reads at most once per
// coalescing interval, so that one wake-up takes many replies instead of one.
struct LinkEngineTuning {
  int receiveBufferBytes = 16 * 1024 * 1024;  // 0: the system's default
  std::size_t pollsBetweenReads = 64;         // 0: no reads during a poll pass
  std::chrono::microseconds replyCoalescing{1000};  // 0: every reply read as it comes
};

// What the engine received and how long its last poll pass took, for a
// monitoring service to publish. Counts only grow.
struct LinkEngineCounters {
  std::uint64_t repliesReceived = 0;        // accepted frames that found their device
  std::uint64_t rejectedCrc = 0;            // too short to be a frame, or failing the CRC
  std::uint64_t rejectedUnknownDevice = 0;  // no device on that address, port and type code
  std::uint64_t rejectedOversized = 0;      // longer than the receive buffer
  std::uint64_t pollPasses = 0;
  std::chrono::nanoseconds lastPollPass{0};
};

// The only component that touches the network: one UDP socket and one thread
// that sends queued command frames, polls every device for liveness when told
// to, accepts replies and routes them to the sink.
//
// The owner keeps the engine's device list in step with the inventory: seed
// it with AddDevices() and register the engine as the inventory's listener.
// The owner also drives the poll period by calling Poll() (every 5 seconds in
// the program). Inventory changes and Send* may come from any thread.
class LinkEngine : public InventoryListener {
 public:
  static constexpr std::size_t kReceiveBufferSize = 32768;
  // Longest a poll pass waits for replies in flight before it takes the
  // missing ones as lost and goes on.
  static constexpr int kPacingWaitMs = 50;
  // Largest payload that still fits one UDP/IPv4 datagram with the frame overhead.
  static constexpr std::size_t kMaxPayload = 65507 - 11;

  explicit LinkEngine(LinkSink& sink, LinkEngineTuning tuning = {});
  ~LinkEngine() override;
  LinkEngine(const LinkEngine&) = delete;
  LinkEngine& operator=(const LinkEngine&) = delete;

  // Opens the socket (any address, port chosen by the system) and starts the
  // thread. False, with error() set, when that fails or the engine has run before.
  bool Start();
  // Sets the stop flag, abandons a pending synchronous delivery and waits for
  // the thread to end; true once the thread has ended. Safe from any thread,
  // also while a delivery is under way elsewhere. Refused (false, nothing
  // changed) from inside a delivery, on the link thread or in a task the
  // handoff runs: the link thread waits for that very call to return, so
  // waiting for it would never end. Stop after the handler has returned.
  bool Stop();
  // True while the calling thread is inside one of the engine's deliveries.
  bool InsideDelivery() const;
  // Signals the poll event: every device that has an address and port and is
  // not busy is polled once.
  void Poll();

  SendResult SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t segmentNumber,
                        std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t payloadLength);
  // Command 33 without the online test; for table reads continued from a reply handler.
  SendResult SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t payloadLength);

  void AddDevices(const std::vector<DevicePtr>& devices);
  void DeviceAdded(const DevicePtr& device) override;
  void DeviceRemoved(const DevicePtr& device) override;
  void DeviceChanged(const DevicePtr& device) override;

  SyncHandoff& handoff() { return handoff_; }
  bool running() const { return thread_.joinable() && !stop_.load(); }
  const std::string& error() const { return error_; }
  // The socket's local port (0 before Start).
  std::uint16_t localPort() const { return localPort_; }
  // CPU time the link thread has used so far.
  std::chrono::nanoseconds LinkThreadCpuTime() const;
  std::size_t pendingFrameCount(const DeviceNode& device) const;
  // The socket's receive buffer as the system granted it (0 before Start).
  int receiveBufferBytes() const;
  LinkEngineCounters counters() const;

 private:
  struct QueuedDevice {
    DevicePtr device;
    PendingFrames frames;
  };

  SendResult Queue(const DevicePtr& device, bool checkOnline, std::uint8_t command, std::uint8_t segmentNumber,
            std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t payloadLength);
  void Run();
  void SendPass();
  void PollPass();
  void PollDevices();
  // Receives and handles up to `limit` datagrams that are already waiting.
  void ReceiveWaiting(std::size_t limit);
  // True while replies to the last poll pass are still expected: the socket
  // is then read once per coalescing interval, not on every datagram.
  bool CoalescingReplies() const;
  // Waits up to `timeoutMs` for a reply; once one is there, lets the
  // coalescing interval pass so more arrive with it. False on a time-out.
  bool WaitForReplies(int timeoutMs);
  // Reads what has arrived, then waits while more than the window of
  // replies is still in flight: `expected` answers to frames sent since
  // `handled` stood at `handledBefore`. Devices silent for the pacing wait
  // are given up (expected drops to what came).
  void KeepWithinWindow(std::uint64_t& expected, std::uint64_t handledBefore, const std::uint64_t& handled);
  void HandleDatagram(const std::uint8_t* frame, std::size_t length, std::uint32_t fromAddress,
                      std::uint16_t fromPort);
  void PrepareBatches();
  // Polls of a pass are gathered and sent a batch at a time.
  void QueuePoll(const DeviceNode& device);
  void FlushPolls();
  using ReplyHandler = void (LinkEngine::*)(const DevicePtr&, std::span<const std::uint8_t>);
  static const std::array<ReplyHandler, 256>& ReplyRoutes();
  void HandlePollReply(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void HandleVersionReply(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void RouteConfigOperationEnd(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void RouteRestart(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void RouteTransferReply(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void RoutePageReply(const DevicePtr& device, std::span<const std::uint8_t> frame);
  void SendDatagram(const DeviceNode& device, const std::uint8_t* bytes, std::size_t length);

  LinkSink& sink_;
  const LinkEngineTuning tuning_;
  SyncHandoff handoff_;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  std::string error_;
  int socket_ = -1;
  int sendEvent_ = -1;
  int pollEvent_ = -1;
  std::uint16_t localPort_ = 0;
  std::thread thread_;
  std::mutex joinMutex_;

  mutable std::mutex mutex_;  // guards everything below; never held while the sink is called
  DeviceRouteIndex devices_;
  std::unordered_map<DeviceId, QueuedDevice> queued_;
  std::vector<DeviceId> sendOrder_;  // devices with frames waiting, in order of their first frame

  // Link thread only. The receive buffer holds one slot of
  // kReceiveBufferSize bytes for each datagram of a recvmmsg.
  std::vector<std::uint8_t> receiveBuffer_;
  std::vector<sockaddr_in> receiveFrom_;
  std::vector<iovec> receiveVectors_;
  std::vector<mmsghdr> receiveHeaders_;
  std::vector<std::uint8_t> pollFrames_;
  std::vector<sockaddr_in> pollTo_;
  std::vector<iovec> pollVectors_;
  std::vector<mmsghdr> pollHeaders_;
  std::size_t pollsQueued_ = 0;
  std::uint64_t pollRepliesHandled_ = 0;
  std::uint64_t repliesHandled_ = 0;  // every accepted reply that found its device
  // The count pollRepliesHandled_ reaches when every device that was online
  // at the last pass has answered, and how long the engine waits for that.
  std::uint64_t pollRepliesAwaited_ = 0;
  std::chrono::steady_clock::time_point coalesceUntil_{};
  std::size_t inFlightLimit_ = 64;  // poll replies a pass lets wait in the receive buffer

  // Written by the link thread only, read by anyone.
  std::atomic<std::uint64_t> repliesReceived_{0}, rejectedCrc_{0}, rejectedUnknownDevice_{0},
      rejectedOversized_{0}, pollPasses_{0};
  std::atomic<std::int64_t> lastPollPassNs_{0};
};
