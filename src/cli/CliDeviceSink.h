#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "cli/CliLinkSink.h"

// The tool's sink for commands on one device: also reports the end of a
// configuration operation (save, reload, factory reset).
class CliDeviceSink : public CliLinkSink {
 public:
  void AwaitConfigOperation();
  // The operation byte of the completion, or nothing at the deadline.
  std::optional<int> WaitConfigOperation(std::chrono::steady_clock::time_point deadline);
  void ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) override;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  std::optional<int> operation_;
};
