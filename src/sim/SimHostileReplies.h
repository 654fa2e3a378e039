#pragma once
#include <cstdint>
#include <vector>

// What a hostile device sends in place of one reply: the genuine frame, and
// around it datagrams that a manager must neither trust nor stall on. Before
// the genuine frame (so they are seen first): a copy whose length field
// lies, a copy from another type code, a datagram of 7 to 10 bytes that ends
// in the CRC of its first bytes. After it: an exact copy, a stray frame of a
// random page or transfer command and segment, and the device's previous
// reply again (stale). Each is drawn independently; the genuine frame always
// leaves, unchanged, so a careful manager still completes every exchange.
class SimHostileReplies {
 public:
  using Datagram = std::vector<std::uint8_t>;

  explicit SimHostileReplies(std::uint64_t seed = 1) : state_(seed) {}
  // Starts the sequence over, with no previous reply to repeat.
  void Reseed(std::uint64_t seed) {
    state_ = seed;
    previous_.clear();
  }

  // `frame` is a complete frame with its CRC; returns the datagrams to send, in order.
  std::vector<Datagram> Surround(const Datagram& frame);

 private:
  std::uint64_t Next();
  bool OneIn(std::uint64_t n) { return Next() % n == 0; }
  Datagram LyingLength(const Datagram& frame);
  Datagram OtherType(const Datagram& frame);
  Datagram ShortWithCrc(const Datagram& frame);
  Datagram Stray(const Datagram& frame);

  std::uint64_t state_;
  Datagram previous_;
};
