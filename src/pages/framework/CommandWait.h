#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/DeviceNode.h"

// A page's wait for its device: the only owner of the page's busy state, the
// device's busy flag, the awaited command code, the deadline, timer 4 and the
// hold on the window's input. The deadline is fixed when the wait begins;
// nothing moves it afterwards. Ending the wait undoes all of it at once, so
// no path can clear one part and forget another.
class CommandWait : public QObject {
 public:
  // `expired` runs when the deadline passes with the wait still running.
  CommandWait(std::function<void()> expired, QObject* parent = nullptr);
  ~CommandWait() override;

  // Starts (or restarts, for another command or device) the wait. The
  // previous device, if another, is released first.
  void Begin(const DevicePtr& device, int limitMs, std::optional<std::uint8_t> awaited = std::nullopt);
  // Ends the wait; false when none was running.
  bool End();

  bool active() const { return active_; }
  const DevicePtr& device() const { return device_; }
  std::optional<std::uint8_t> awaited() const { return awaited_; }
  // True while the wait expects the reply with this code.
  bool Awaits(std::uint8_t command) const { return active_ && awaited_ && *awaited_ == command; }
  std::chrono::milliseconds remaining() const;
  bool timerActive() const { return timer_.isActive(); }

  // True while any page waits (the window takes no input then).
  static bool AnyActive();
  // Clears the page-wait flag of a device that no shown page serves (a
  // configuration end or restart notice reported for it).
  static void ReleaseDevice(const DevicePtr& device);

 private:
  std::function<void()> expired_;
  QTimer timer_;
  bool active_ = false;
  DevicePtr device_;
  std::optional<std::uint8_t> awaited_;
  std::chrono::steady_clock::time_point deadline_{};
};
