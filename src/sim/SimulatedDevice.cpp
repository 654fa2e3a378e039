/*
 * Implements one simulated device: admitting requests, deciding each reply's faults and shaping
 * its datagrams, plus locked accessors for its state and counters. AdmitRequest, DecideReplyFate
 * and CountSent touch the shared members without locking; the accessors, SetFaults and ShapeReply
 * take mutex_ themselves. Drop and duplicate draws come from a per-device sequence that SetFaults
 * restarts.
 */
#include "sim/SimulatedDevice.h"

#include "link/LinkFrame.h"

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
  // Example: address 0x7F000101 and port 2009 (0x7D9) give 0x7F00010107D9 before the wrapping
  // multiply; the hostile generator is seeded with the complement of the result.
  rngState_ = faults_.seed ^ ((std::uint64_t(address_) << 16 | port_) * 0x9E3779B97F4A7C15ull);
  hostile_.Reseed(~rngState_);
}

double SimulatedDevice::NextUniform() {
  std::uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits times 2^-53 give a value in [0, 1) that never reaches 1, so a fraction of 1.0
  // always drops or always duplicates.
  return double(z >> 11) * 0x1.0p-53;
}

void SimulatedDevice::SetFaults(const SimFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
  // Setting the same faults again restarts the sequence and replays the same decisions.
  ReseedLocked();
}

SimFaults SimulatedDevice::faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void SimulatedDevice::SetSilent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
  // Clears any SilentAfter countdown, so SetSilent(false) also cancels a pending fall into
  // silence.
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

bool SimulatedDevice::AdmitRequest(const Peer& from, std::uint8_t command) {
  ++counters_.framesReceived;
  if (command == LinkFrame::kTransferImport) ++counters_.importFramesReceived;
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
  // With SilentAfter(2) the count goes 2, 1, 0 over two admitted frames; the third finds 0, turns
  // silent and is ignored.
  if (framesUntilSilent_) --*framesUntilSilent_;
  lastPeer_ = from;
  return true;
}

SimulatedDevice::ReplyFate SimulatedDevice::DecideReplyFate() {
  ReplyFate fate;
  if (faults_.dropFraction > 0.0) {
    fate.drop = NextUniform() < faults_.dropFraction;
  }
  // A dropped reply returns here, so it counts neither corruption nor duplication and takes no
  // second random draw.
  if (fate.drop) {
    ++counters_.repliesDropped;
    return fate;
  }
  fate.corrupt = faults_.corruptCrc;
  if (fate.corrupt) ++counters_.repliesCorrupted;
  fate.duplicate = faults_.duplicateFraction > 0.0 && NextUniform() < faults_.duplicateFraction;
  if (fate.duplicate) ++counters_.repliesDuplicated;
  fate.delay = faults_.delay;
  return fate;
}

std::vector<std::vector<std::uint8_t>> SimulatedDevice::ShapeReply(std::vector<std::uint8_t> frame,
                                                                   const ReplyFate& fate) {
  std::vector<std::vector<std::uint8_t>> datagrams;
  {
    std::lock_guard lock(mutex_);
    if (faults_.hostile) datagrams = hostile_.Surround(frame);
  }
  if (datagrams.empty()) datagrams.push_back(frame);
  // frame was copied into the first slot above, so moving it here leaves that datagram intact.
  if (fate.duplicate) datagrams.push_back(std::move(frame));
  return datagrams;
}

void SimulatedDevice::CountSent() { ++counters_.repliesSent; }
