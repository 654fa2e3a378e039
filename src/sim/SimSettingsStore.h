#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// What a simulated device stores of its page commands. Page commands come in
// read/write pairs whose write code is the read code plus one (0x33 reads
// what 0x34 wrote, 0x58 what 0x59 wrote). A write is stored under its code
// and, for a record that a read names with request bytes (a channel, say),
// under those bytes too. For types without registered records the settings
// store behaviour takes a request with a payload for a write and one without
// for a read of the code above it (SimBehaviourTable).
//
// The running settings are what reads return; the saved settings are the
// device's flash (save, reload and factory reset move between them). A
// factory reset drops the running settings, so every record reads its
// registered defaults again.
class SimSettingsStore {
 public:
  static constexpr bool HasWriteCode(std::uint8_t readCode) { return readCode != 0xFF; }
  static constexpr std::uint8_t WriteCodeOf(std::uint8_t readCode) { return std::uint8_t(readCode + 1); }

  void Write(std::uint8_t writeCode, std::span<const std::uint8_t> payload) { Write(writeCode, {}, payload); }
  void Write(std::uint8_t writeCode, std::span<const std::uint8_t> request, std::span<const std::uint8_t> payload);
  // What the last write with `writeCode` (for the record named by `request`)
  // stored; nothing if none.
  std::optional<std::vector<std::uint8_t>> Stored(std::uint8_t writeCode,
                                                  std::span<const std::uint8_t> request = {}) const;
  // The reply payload of read `readCode`: the stored write, or empty.
  std::vector<std::uint8_t> Read(std::uint8_t readCode) const;

  void Save() { saved_ = running_; }
  void Reload() { running_ = saved_; }
  void ResetToDefaults() { running_.clear(); }
  std::size_t size() const { return running_.size(); }

 private:
  using Key = std::pair<std::uint8_t, std::vector<std::uint8_t>>;
  std::map<Key, std::vector<std::uint8_t>> running_;
  std::map<Key, std::vector<std::uint8_t>> saved_;
};
