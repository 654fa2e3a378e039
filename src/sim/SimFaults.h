#pragma once
#include <chrono>
#include <cstdint>

// Faults a simulated device applies to its replies. A dropped reply is lost
// on the way back: the device has still acted on the request. Silence (see
// SimulatedDevice) is different: a silent device ignores requests altogether.
struct SimFaults {
  double dropFraction = 0.0;                 // 0..1: share of replies lost
  std::chrono::milliseconds delay{0};        // added to every reply
  bool corruptCrc = false;                   // every reply leaves with a wrong CRC
  std::uint64_t seed = 1;                    // drop, duplicate and hostile decisions repeat for a given seed
  double duplicateFraction = 0.0;            // 0..1: share of replies sent twice
  // Around every reply, datagrams a misbehaving device might send: copies,
  // stale and stray replies, lying length fields, short datagrams and wrong
  // type codes (see SimHostileReplies). The genuine reply still leaves.
  bool hostile = false;

  bool none() const {
    return dropFraction <= 0.0 && delay.count() == 0 && !corruptCrc && duplicateFraction <= 0.0 && !hostile;
  }
};
