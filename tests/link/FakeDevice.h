/*
 * Simulates one networked device on a UDP socket for engine tests. The constructor binds the
 * socket and starts a thread that receives each datagram, answers poll frames while answerPolls is
 * set, and appends every datagram of at least the frame overhead to a list guarded by mutex_.
 * Received and WaitReceived read that list from the test thread. Send and SendRaw reuse the same
 * socket, so the engine sees them coming from the device's own address and port.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"

// A device stand-in on a loopback address: records every frame it receives
// and answers polls while told to. Tests may also send it any frame to the
// engine with Send().
class FakeDevice {
 public:
  FakeDevice(std::uint32_t ipAddress, std::uint16_t typeCode) : ip_(ipAddress), typeCode_(typeCode) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(ipAddress);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    // The port left at 0 for bind is chosen by the system; getsockname reads it back so port()
    // reports where the device listens.
    socklen_t len = sizeof at;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &len);
    port_ = ntohs(at.sin_port);
    // The thread starts last, once fd_ and port_ are set.
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve checks stop_ between polls of at most 20 ms, so join returns shortly, and the socket is
  // closed only after the thread can no longer use it.
  ~FakeDevice() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

  std::uint32_t ip() const { return ip_; }
  std::uint16_t port() const { return port_; }
  // Read by the serve thread on each poll frame while tests change it, hence atomic.
  std::atomic<bool> answerPolls{false};
  std::vector<std::uint8_t> pollPayload;  // identification code sent with poll replies
  std::uint8_t pollSegmentNumber = 1;

  // Frames received so far (with CRC), optionally only those of one command.
  std::vector<std::vector<std::uint8_t>> Received(int command = -1) const {
    std::lock_guard lock(mutex_);
    // Frames are copied out under the lock, so the caller's list stays fixed while Serve keeps
    // appending.
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& f : received_)
      if (command < 0 || f[LinkFrame::kCommandOffset] == command) out.push_back(f);
    return out;
  }
  // Waits until at least `count` frames of `command` (-1: any) arrived.
  bool WaitReceived(std::size_t count, int command = -1,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const {
    std::unique_lock lock(mutex_);
    // The predicate recounts matching frames on each wakeup from Serve's notify; false means the
    // limit passed first.
    return changed_.wait_for(lock, limit, [&] {
      std::size_t n = 0;
      for (const auto& f : received_) n += command < 0 || f[LinkFrame::kCommandOffset] == command;
      return n >= count;
    });
  }

  // Sends a frame with this device's type code to the engine listening on `enginePort`.
  void Send(std::uint16_t enginePort, std::uint8_t command, const std::vector<std::uint8_t>& payload,
            std::uint8_t segmentNumber = 1, std::uint16_t typeCode = 0) const {
    // A typeCode of 0 selects this device's own type code; the fourth BuildLinkFrame argument is
    // always 1.
    auto frame = BuildLinkFrame(typeCode ? typeCode : typeCode_, command, segmentNumber, 1, payload.data(),
                                static_cast<std::uint16_t>(payload.size()));
    SendRaw(enginePort, frame);
  }
  void SendRaw(std::uint16_t enginePort, const std::vector<std::uint8_t>& bytes) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7F000001);
    to.sin_port = htons(enginePort);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }

 private:
  void Serve() {
    // 65536 bytes hold any UDP datagram, so none is truncated.
    std::vector<std::uint8_t> buffer(65536);
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms timeout bounds how long a set stop_ goes unseen.
      if (::poll(&p, 1, 20) <= 0) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
      // Datagrams shorter than the frame overhead are neither answered nor recorded.
      if (n < static_cast<ssize_t>(LinkFrame::kOverhead)) continue;
      std::vector<std::uint8_t> frame(buffer.begin(), buffer.begin() + n);
      // A poll is answered before it is recorded, so once WaitReceived sees the poll its reply has
      // already been sent.
      if (frame[LinkFrame::kCommandOffset] == LinkFrame::kPoll && answerPolls) {
        auto reply = BuildLinkFrame(typeCode_, LinkFrame::kPoll, pollSegmentNumber, 1, pollPayload.data(),
                                    static_cast<std::uint16_t>(pollPayload.size()));
        ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
      }
      {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(frame));
      }
      // Notified after the lock is released, waking any WaitReceived to recount.
      changed_.notify_all();
    }
  }

  std::uint32_t ip_;
  std::uint16_t typeCode_;
  std::uint16_t port_ = 0;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  // Mutable so the const Received and WaitReceived can lock it.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> received_;
  std::thread thread_;
};
