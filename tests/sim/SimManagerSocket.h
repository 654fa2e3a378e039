/*
 * The manager's side of the simulator tests: one UDP socket bound to loopback on a port the kernel
 * picks. Send wraps a payload into a link frame with BuildLinkFrame, Receive waits with poll for
 * one datagram and records its sender, and Ask is Send followed by Receive. A Received keeps the
 * raw bytes and checks them again through AcceptReceivedDatagram on every view() call, so
 * corrupted datagrams can still be inspected byte by byte.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"

// The manager's side in simulator tests: a plain UDP socket on 127.0.0.1.
class ManagerSocket {
 public:
  struct Received {
    std::vector<std::uint8_t> bytes;
    std::uint32_t fromAddress = 0;
    std::uint16_t fromPort = 0;
    // Header and payload of an accepted frame; invalid when the CRC failed.
    ReplyView view() const {
      const auto length = AcceptReceivedDatagram(bytes.data(), bytes.size());
      // A datagram that fails acceptance gives a default ReplyView, whose valid() the tests expect
      // to be false.
      return length ? ReplyView(bytes.data(), *length) : ReplyView();
    }
    // The payload is copied out of the datagram's bytes.
    std::vector<std::uint8_t> payload() const {
      const auto p = view().payload();
      return {p.begin(), p.end()};
    }
  };

  ManagerSocket() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With sin_port left at 0 the kernel picks a free port; getsockname then reads that port back.
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t len = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    port_ = ntohs(local.sin_port);
  }
  ~ManagerSocket() { close(fd_); }
  ManagerSocket(const ManagerSocket&) = delete;
  ManagerSocket& operator=(const ManagerSocket&) = delete;

  std::uint16_t port() const { return port_; }

  void SendRaw(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  void Send(std::uint32_t address, std::uint16_t port, std::uint16_t typeCode, std::uint8_t command,
            const std::vector<std::uint8_t>& payload = {}, std::uint8_t segmentNumber = 1,
            std::uint8_t segmentCount = 1) {
    // The payload length is narrowed to 16 bits for the frame header.
    SendRaw(address, port,
            BuildLinkFrame(typeCode, command, segmentNumber, segmentCount, payload.data(),
                           std::uint16_t(payload.size())));
  }

  std::optional<Received> Receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
    pollfd p{fd_, POLLIN, 0};
    // Both a timeout (0) and a poll error (negative) give nullopt.
    if (poll(&p, 1, int(timeout.count())) <= 0) return std::nullopt;
    Received r;
    // 65536 bytes is enough for any UDP datagram. The buffer is then shrunk to the length actually
    // read.
    r.bytes.resize(65536);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, r.bytes.data(), r.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    r.bytes.resize(std::size_t(n));
    r.fromAddress = ntohl(from.sin_addr.s_addr);
    r.fromPort = ntohs(from.sin_port);
    return r;
  }

  // Sends a request and waits for the reply.
  std::optional<Received> Ask(std::uint32_t address, std::uint16_t port, std::uint16_t typeCode, std::uint8_t command,
                              const std::vector<std::uint8_t>& payload = {}, std::uint8_t segmentNumber = 1,
                              std::uint8_t segmentCount = 1) {
    // The next datagram from any sender is taken as the reply. The callers check its command
    // themselves.
    Send(address, port, typeCode, command, payload, segmentNumber, segmentCount);
    return Receive();
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};
