#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <vector>

// Work due at a time, run in due order (ties in order of scheduling). Any
// thread schedules; the simulator thread takes what is due.
class SimTimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Work = std::function<void()>;

  void Schedule(Clock::time_point due, Work work);
  std::optional<Clock::time_point> NextDue() const;
  // Removes and returns the work due at `now`, in order.
  std::vector<Work> TakeDue(Clock::time_point now);
  std::size_t size() const;

 private:
  struct Entry {
    Clock::time_point due;
    std::uint64_t sequence;
    Work work;
    bool operator>(const Entry& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };
  mutable std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> entries_;
  std::uint64_t nextSequence_ = 0;
};
