#include "sim/SimulatedDevice.h"

SimulatedDevice::SimulatedDevice(SimDeviceId id, const SimDeviceConfig& config, std::shared_ptr<SimPortSocket> socket)
    : id_(id),
      address_(config.address),
      port_(config.port),
      typeCode_(config.typeCode),
      name_(config.name),
      socket_(std::move(socket)),
      state_(config) {
  ReseedLocked();
}

// Each device draws from its own sequence: the seed mixed with the device's
// address and port, so devices sharing a seed do not drop in step.
void SimulatedDevice::ReseedLocked() {
  std::seed_seq seq{std::uint32_t(faults_.seed), std::uint32_t(faults_.seed >> 32), address_, std::uint32_t(port_)};
  rng_.seed(seq);
}

void SimulatedDevice::SetFaults(const SimFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
  ReseedLocked();
}

SimFaults SimulatedDevice::faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void SimulatedDevice::SetSilent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
  framesUntilSilent_.reset();
}

void SimulatedDevice::SilentAfter(std::uint64_t frames) {
  std::lock_guard lock(mutex_);
  silent_ = frames == 0;
  if (frames == 0)
    framesUntilSilent_.reset();
  else
    framesUntilSilent_ = frames;
}

bool SimulatedDevice::silent() const {
  std::lock_guard lock(mutex_);
  return silent_;
}

SimDeviceCounters SimulatedDevice::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

std::optional<std::vector<std::uint8_t>> SimulatedDevice::StoredSetting(std::uint8_t writeCode) const {
  std::lock_guard lock(mutex_);
  return state_.settings.Stored(writeCode);
}

std::vector<std::uint8_t> SimulatedDevice::ConfigImage() {
  std::lock_guard lock(mutex_);
  return state_.image.Bytes();
}

std::optional<SimulatedDevice::Peer> SimulatedDevice::lastPeer() const {
  std::lock_guard lock(mutex_);
  return lastPeer_;
}

bool SimulatedDevice::AdmitRequest(const Peer& from) {
  ++counters_.framesReceived;
  // The countdown falls silent at the frame after the last one it admits, so
  // the reply to that last frame still leaves.
  if (framesUntilSilent_ && *framesUntilSilent_ == 0) {
    framesUntilSilent_.reset();
    silent_ = true;
  }
  if (silent_) {
    ++counters_.framesIgnored;
    return false;
  }
  if (framesUntilSilent_) --*framesUntilSilent_;
  lastPeer_ = from;
  return true;
}

SimulatedDevice::ReplyFate SimulatedDevice::DecideReplyFate() {
  ReplyFate fate;
  if (faults_.dropFraction > 0.0) {
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    fate.drop = draw(rng_) < faults_.dropFraction;
  }
  if (fate.drop) {
    ++counters_.repliesDropped;
    return fate;
  }
  fate.corrupt = faults_.corruptCrc;
  if (fate.corrupt) ++counters_.repliesCorrupted;
  fate.delay = faults_.delay;
  return fate;
}

void SimulatedDevice::CountSent() { ++counters_.repliesSent; }
