/*
 * Implements the handoff with one mutex and one condition variable, which guard a single pending
 * task, the running flag and a count of finished tasks. Wait takes a ticket one past the finished
 * count and sleeps until that count reaches it; RunPending and Abandon wake it.
 */
#include "link/SyncHandoff.h"

#include <utility>

void SyncHandoff::SetRunnerWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

bool SyncHandoff::Wait(Task task) {
  std::function<void()> wake;
  unsigned long long ticket = 0;
  {
    std::lock_guard lock(mutex_);
    if (abandoned_) return false;
    pending_ = std::move(task);
    ticket = finished_ + 1;
    wake = wake_;
  }
  // Outside the lock: the wake function may run RunPending() at once.
  if (wake) wake();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return finished_ >= ticket || (abandoned_ && !running_); });
  // If Abandon came while the task was running, the wait ends only after the task finishes, and
  // this then returns true.
  if (finished_ >= ticket) return true;
  pending_ = nullptr;  // abandoned before it started
  return false;
}

bool SyncHandoff::RunPending() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (abandoned_ || !pending_) return false;
    task = std::move(pending_);
    pending_ = nullptr;
    running_ = true;
    runner_ = std::this_thread::get_id();
  }
  task();
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    ++finished_;
  }
  changed_.notify_all();
  return true;
}

void SyncHandoff::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    pending_ = nullptr;
  }
  changed_.notify_all();
}

bool SyncHandoff::RunningOnThisThread() const {
  std::lock_guard lock(mutex_);
  return running_ && runner_ == std::this_thread::get_id();
}

bool SyncHandoff::abandoned() const {
  std::lock_guard lock(mutex_);
  return abandoned_;
}
