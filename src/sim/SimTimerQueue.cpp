/*
 * A min-heap orders work by due time, then by a counter each Schedule bumps, so ties leave in
 * scheduling order; one mutex guards every member.
 */
#include "sim/SimTimerQueue.h"

void SimTimerQueue::Schedule(Clock::time_point due, Work work) {
  std::lock_guard lock(mutex_);
  entries_.push({due, nextSequence_++, std::move(work)});
}

std::optional<SimTimerQueue::Clock::time_point> SimTimerQueue::NextDue() const {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return std::nullopt;
  return entries_.top().due;
}

std::vector<SimTimerQueue::Work> SimTimerQueue::TakeDue(Clock::time_point now) {
  std::vector<Work> due;
  std::lock_guard lock(mutex_);
  // The heap top is the earliest entry, so the first one not yet due ends the loop.
  while (!entries_.empty() && entries_.top().due <= now) {
    // priority_queue::top is const; the entry is popped right after.
    due.push_back(std::move(const_cast<Entry&>(entries_.top()).work));
    entries_.pop();
  }
  return due;
}

std::size_t SimTimerQueue::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}
