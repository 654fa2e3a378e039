#pragma once
#include <chrono>
#include <cstdint>

// Seconds since the simulator's clock started: what makes status values,
// levels and bitrates move between polls.
inline std::uint64_t SimSecondsRunning() {
  static const auto start = std::chrono::steady_clock::now();
  return std::uint64_t(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
}
