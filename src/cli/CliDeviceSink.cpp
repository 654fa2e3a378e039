/*
 * Lets a command wait for a configuration operation to end: AwaitConfigOperation clears the last
 * result, ConfigOperationEnded on the link thread stores the operation byte and wakes
 * WaitConfigOperation.
 */
#include "cli/CliDeviceSink.h"

void CliDeviceSink::AwaitConfigOperation() {
  std::lock_guard lock(mutex_);
  operation_.reset();
}

std::optional<int> CliDeviceSink::WaitConfigOperation(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  ended_.wait_until(lock, deadline, [&] { return operation_.has_value(); });
  return operation_;
}

void CliDeviceSink::ConfigOperationEnded(const DevicePtr&, WindowToken, int operation) {
  {
    std::lock_guard lock(mutex_);
    operation_ = operation;
  }
  ended_.notify_all();
}
