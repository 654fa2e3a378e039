/*
 * Wraps one IPv4 UDP socket bound to a port on all local addresses with IP_PKTINFO on. Receive can
 * then report which local address each datagram was sent to, and SendFrom can make a reply leave
 * from a chosen local address. Open builds the descriptor and hands it to a shared object whose
 * destructor closes it. Both transfers go through a PacketMessage whose header points into its own
 * members.
 */
#include "sim/SimPortSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// A poll pass arrives as a burst: one socket stands in for thousands of
// devices, each with a buffer of its own, so it needs room for the link
// engine's whole window of polls in flight (4096 at about 2 KB each).
constexpr int kSocketBufferBytes = 16 << 20;

// Tries the privileged option first, which can pass the system's buffer ceiling. If that is
// refused, the plain option is used instead; the kernel caps it, and its failure is ignored.
void EnlargeBuffer(int fd, int force, int plain) {
  const int size = kSocketBufferBytes;
  if (setsockopt(fd, SOL_SOCKET, force, &size, sizeof size) != 0)
    setsockopt(fd, SOL_SOCKET, plain, &size, sizeof size);
}
// A message over one buffer with room for the packet-information record.
struct PacketMessage {
  sockaddr_in peer{};
  iovec iov{};
  // Sized and aligned for exactly one packet-information record, the only control message sent or
  // expected.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};

  PacketMessage(void* data, std::size_t size) : iov{data, size} {
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof peer;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
  }
  // Copying is forbidden because msg holds pointers into this object's own members, so a copy
  // would still aim at the original.
  PacketMessage(const PacketMessage&) = delete;
  PacketMessage& operator=(const PacketMessage&) = delete;
};
}  // namespace

std::shared_ptr<SimPortSocket> SimPortSocket::Open(std::uint16_t port, std::string* error) {
  auto fail = [&](const char* what) -> std::shared_ptr<SimPortSocket> {
    if (error) *error = std::string(what) + " (port " + std::to_string(port) + "): " + std::strerror(errno);
    return nullptr;
  };
  // Non-blocking, so Receive returns false when nothing is waiting instead of stalling the caller.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail("cannot create a UDP socket");
  const int on = 1;
  if (setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
    // close may overwrite errno, and fail reports errno, so the first error is saved and restored.
    const int saved = errno;
    close(fd);
    errno = saved;
    return fail("cannot ask for packet information");
  }
  EnlargeBuffer(fd, SO_RCVBUFFORCE, SO_RCVBUF);
  EnlargeBuffer(fd, SO_SNDBUFFORCE, SO_SNDBUF);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return fail("cannot bind UDP port");
  }
  socklen_t len = sizeof local;
  // With port 0 the system picks the port during bind; reading it back lets port() report the real
  // one.
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
  return std::shared_ptr<SimPortSocket>(new SimPortSocket(fd, ntohs(local.sin_port)));
}

SimPortSocket::~SimPortSocket() { close(fd_); }

bool SimPortSocket::Receive(std::span<std::uint8_t> buffer, Datagram& out) {
  PacketMessage m(buffer.data(), buffer.size());
  ssize_t n;
  do {
    n = recvmsg(fd_, &m.msg, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  out.length = std::size_t(n);
  // MSG_TRUNC in msg_flags means the datagram was larger than the buffer and its tail was dropped.
  out.truncated = (m.msg.msg_flags & MSG_TRUNC) != 0;
  out.fromAddress = ntohl(m.peer.sin_addr.s_addr);
  out.fromPort = ntohs(m.peer.sin_port);
  // Stays 0 when no packet-information record arrives.
  out.toAddress = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&m.msg); c != nullptr; c = CMSG_NXTHDR(&m.msg, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      out.toAddress = ntohl(info.ipi_addr.s_addr);
    }
  }
  return true;
}

bool SimPortSocket::SendFrom(std::uint32_t fromAddress, std::uint32_t toAddress, std::uint16_t toPort,
                             std::span<const std::uint8_t> bytes) {
  PacketMessage m(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
  m.peer.sin_family = AF_INET;
  m.peer.sin_addr.s_addr = htonl(toAddress);
  m.peer.sin_port = htons(toPort);
  cmsghdr* c = CMSG_FIRSTHDR(&m.msg);
  c->cmsg_level = IPPROTO_IP;
  c->cmsg_type = IP_PKTINFO;
  c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_spec_dst.s_addr = htonl(fromAddress);
  std::memcpy(CMSG_DATA(c), &info, sizeof info);
  ssize_t n;
  do {
    n = sendmsg(fd_, &m.msg, 0);
  } while (n < 0 && errno == EINTR);
  // True only when the whole datagram went out; on this non-blocking socket a full send buffer
  // gives -1 and so false.
  return n == ssize_t(bytes.size());
}
