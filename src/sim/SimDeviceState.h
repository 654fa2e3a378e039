#pragma once
#include <cstdint>

#include "sim/SimConfigImage.h"
#include "sim/SimDeviceConfig.h"
#include "sim/SimSettingsStore.h"

// What a simulated device remembers. Behaviours get it by reference while the
// simulator holds the device's lock.
struct SimDeviceState {
  explicit SimDeviceState(const SimDeviceConfig& c)
      : config(c), image(c.transfer, std::uint32_t(c.address ^ (std::uint32_t(c.typeCode) << 16) ^ c.port)) {}

  SimDeviceConfig config;
  SimSettingsStore settings;
  SimConfigImage image;
  bool savedSinceLastPoll = false;  // a save finished; the next poll reply carries the flag
};
