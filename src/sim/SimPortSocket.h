#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// One UDP socket per simulated port. It is bound to the port on every local
// address, so a single descriptor receives for all loopback addresses;
// IP_PKTINFO tells which address was asked and lets the reply leave from it.
class SimPortSocket {
 public:
  struct Datagram {
    std::size_t length = 0;
    bool truncated = false;
    std::uint32_t fromAddress = 0;  // most significant byte first octet
    std::uint16_t fromPort = 0;
    std::uint32_t toAddress = 0;    // the address the sender asked
  };

  // Port 0: the system picks a free port (see port()). Null with `error` on failure.
  static std::shared_ptr<SimPortSocket> Open(std::uint16_t port, std::string* error);
  ~SimPortSocket();
  SimPortSocket(const SimPortSocket&) = delete;
  SimPortSocket& operator=(const SimPortSocket&) = delete;

  int fd() const { return fd_; }
  std::uint16_t port() const { return port_; }

  // One waiting datagram into `buffer`; false when none is waiting.
  bool Receive(std::span<std::uint8_t> buffer, Datagram& out);
  // Sends `bytes` from `fromAddress` (this socket's port) to the peer.
  bool SendFrom(std::uint32_t fromAddress, std::uint32_t toAddress, std::uint16_t toPort,
                std::span<const std::uint8_t> bytes);

 private:
  SimPortSocket(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_;
  std::uint16_t port_;
};
