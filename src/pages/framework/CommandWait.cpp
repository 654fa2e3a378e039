/*
 * Counts running waits across all instances, so AnyActive reports whether any page waits. A wait
 * that goes from idle to running acquires InputBlocker once and End releases it once, which keeps
 * those calls paired however often Begin restarts.
 */
#include "pages/framework/CommandWait.h"

#include <algorithm>

#include "pages/framework/InputBlocker.h"

namespace {
int activeWaits = 0;
}  // namespace

CommandWait::CommandWait(std::function<void()> expired, QObject* parent)
    : QObject(parent), expired_(std::move(expired)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // A timeout arriving after End is ignored.
    if (!active_) return;
    // Ending before the callback lets the callback see no wait and begin a new one.
    End();
    if (expired_) expired_();
  });
}

CommandWait::~CommandWait() { End(); }

bool CommandWait::AnyActive() { return activeWaits > 0; }

void CommandWait::ReleaseDevice(const DevicePtr& device) {
  if (device) device->busy = 0;
}

void CommandWait::Begin(const DevicePtr& device, int limitMs, std::optional<std::uint8_t> awaited) {
  if (!device) return;
  if (device_ && device_ != device) ReleaseDevice(device_);
  // A restart of a running wait only updates device, code and deadline, with no second acquire.
  if (!active_) {
    active_ = true;
    ++activeWaits;
    InputBlocker::Acquire();
  }
  device_ = device;
  device_->busy = 1;  // the link engine stops polling it
  awaited_ = awaited;
  // For example limitMs 15000 sets the deadline 15 seconds from now.
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  timer_.start(limitMs);
}

bool CommandWait::End() {
  timer_.stop();
  ReleaseDevice(device_);
  device_.reset();
  awaited_.reset();
  // The device flag is cleared even when no wait was running.
  if (!active_) return false;
  active_ = false;
  --activeWaits;
  InputBlocker::Release();
  return true;
}

std::chrono::milliseconds CommandWait::remaining() const {
  if (!active_) return std::chrono::milliseconds(0);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
  // A passed deadline gives zero rather than a negative value.
  return std::max(std::chrono::milliseconds(0), left);
}
