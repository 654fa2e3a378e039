#pragma once
#include <cstdint>
#include <optional>

// The lowest and highest value seen since the last restart, for the bitrates
// and levels status pages show beside the current value. A page restarts its
// trackers when it is bound to a device (CFormTemplateView::RestartOnBinding)
// and when the operator asks.
class MinMaxTracker {
 public:
  void Add(std::int64_t value) {
    if (!minimum_ || value < *minimum_) minimum_ = value;
    if (!maximum_ || value > *maximum_) maximum_ = value;
  }
  void Restart() {
    minimum_.reset();
    maximum_.reset();
  }
  bool empty() const { return !minimum_.has_value(); }
  std::optional<std::int64_t> minimum() const { return minimum_; }
  std::optional<std::int64_t> maximum() const { return maximum_; }

 private:
  std::optional<std::int64_t> minimum_;
  std::optional<std::int64_t> maximum_;
};
