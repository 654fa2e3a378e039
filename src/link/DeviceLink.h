#pragma once
#include <atomic>
#include <cstdint>

// Opaque handle of a window (page or transfer dialog) that listens for a
// device's frames. 0 means nobody listens. The desktop hands out its own
// tokens; the engine only passes them back to its sink.
using WindowToken = std::uint64_t;

// The per-device link record: who receives the device's frames and what the
// engine last received from it. The frames waiting to be sent live in the
// link engine's own queue for the device.
struct DeviceLink {
  std::atomic<WindowToken> pageWindow{0};
  std::atomic<WindowToken> transferWindow{0};
  std::atomic<std::int32_t> receivedLength{0};
};
