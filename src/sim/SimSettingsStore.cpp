/*
 * Stores write payloads keyed by write code plus request bytes; Read looks up the request-less
 * entry of the code above the read code.
 */
#include "sim/SimSettingsStore.h"

void SimSettingsStore::Write(std::uint8_t writeCode, std::span<const std::uint8_t> request,
                             std::span<const std::uint8_t> payload) {
  // operator[] adds the key on the first write and assign overwrites, so only the last payload for
  // a key stays.
  running_[{writeCode, {request.begin(), request.end()}}].assign(payload.begin(), payload.end());
}

std::optional<std::vector<std::uint8_t>> SimSettingsStore::Stored(std::uint8_t writeCode,
                                                                  std::span<const std::uint8_t> request) const {
  const auto it = running_.find({writeCode, {request.begin(), request.end()}});
  if (it == running_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::uint8_t> SimSettingsStore::Read(std::uint8_t readCode) const {
  if (!HasWriteCode(readCode)) return {};
  return Stored(WriteCodeOf(readCode)).value_or(std::vector<std::uint8_t>{});
}
