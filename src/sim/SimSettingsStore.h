#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

// The default behaviour of page commands: a settings store. Page commands come
// in read/write pairs whose write code is the read code plus one (0x33 reads
// what 0x34 wrote, 0x58 what 0x59 wrote). A request with a payload is a write:
// the payload is stored under its code. A request without a payload is a read
// of the code above it. Families whose commands do not follow this register
// their own handlers (SimBehaviourTable).
//
// The running settings are what reads return; the saved settings are the
// device's flash (save, reload and factory reset move between them).
class SimSettingsStore {
 public:
  static constexpr bool HasWriteCode(std::uint8_t readCode) { return readCode != 0xFF; }
  static constexpr std::uint8_t WriteCodeOf(std::uint8_t readCode) { return std::uint8_t(readCode + 1); }

  void Write(std::uint8_t writeCode, std::span<const std::uint8_t> payload);
  // What the last write with `writeCode` stored; nothing if none.
  std::optional<std::vector<std::uint8_t>> Stored(std::uint8_t writeCode) const;
  // The reply payload of read `readCode`: the stored write, or empty.
  std::vector<std::uint8_t> Read(std::uint8_t readCode) const;

  void Save() { saved_ = running_; }
  void Reload() { running_ = saved_; }
  void ResetToDefaults() { running_.clear(); }
  std::size_t size() const { return running_.size(); }

 private:
  std::map<std::uint8_t, std::vector<std::uint8_t>> running_;
  std::map<std::uint8_t, std::vector<std::uint8_t>> saved_;
};
