#include "sim/SimBehaviourTable.h"

namespace {
std::uint32_t Key(std::uint16_t typeCode, std::uint8_t command) { return (std::uint32_t(typeCode) << 8) | command; }
}  // namespace

void SimBehaviourTable::Register(std::uint8_t command, SimCommandHandler handler) {
  byCommand_[command] = std::move(handler);
}

void SimBehaviourTable::Register(std::uint16_t typeCode, std::uint8_t command, SimCommandHandler handler) {
  byTypeAndCommand_[Key(typeCode, command)] = std::move(handler);
}

const SimCommandHandler* SimBehaviourTable::Find(std::uint16_t typeCode, std::uint8_t command) const {
  if (const auto it = byTypeAndCommand_.find(Key(typeCode, command)); it != byTypeAndCommand_.end()) return &it->second;
  if (byCommand_[command]) return &byCommand_[command];
  return fallback_ ? &fallback_ : nullptr;
}
