#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "sim/SimReplies.h"

using SimCommandHandler = std::function<void(SimDeviceState&, const SimRequest&, SimReplies&)>;

// Which behaviour answers a command: first a handler registered for the
// device's type code and the command, then one registered for the command on
// every type, then the fallback (the settings store by default). Families
// register their handlers when their pages are built.
class SimBehaviourTable {
 public:
  void Register(std::uint8_t command, SimCommandHandler handler);
  void Register(std::uint16_t typeCode, std::uint8_t command, SimCommandHandler handler);
  void SetFallback(SimCommandHandler handler) { fallback_ = std::move(handler); }

  // Null when nothing answers the command.
  const SimCommandHandler* Find(std::uint16_t typeCode, std::uint8_t command) const;

 private:
  std::unordered_map<std::uint32_t, SimCommandHandler> byTypeAndCommand_;
  std::array<SimCommandHandler, 256> byCommand_{};
  SimCommandHandler fallback_;
};

// The standard table: link codes (poll, version, configuration operations),
// the configuration transfer, the settings store for page commands, and every
// family's own behaviour.
SimBehaviourTable StandardSimBehaviours();
