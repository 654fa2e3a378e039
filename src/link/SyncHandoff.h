#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs the link thread's synchronous deliveries on another thread (the
// desktop's user-interface thread) without a blocking cross-thread call that
// a shutdown could deadlock.
//
// How a user-interface sink uses it:
//   1. Once, before the engine starts: handoff.SetRunnerWake(fn), where fn
//      posts (never blocks) a call of handoff.RunPending() to the UI thread,
//      e.g. QMetaObject::invokeMethod(obj, [&h]{ h.RunPending(); }, Qt::QueuedConnection).
//   2. In PageReply / TransferReply / RestartTick (on the link thread):
//      handoff.Wait([&]{ ...handle the frame on the UI thread... });
//      Wait stores the task, calls the wake function, and returns once the
//      UI thread has run the task (true) or the engine is stopping (false).
//   3. The UI thread runs whatever is pending in RunPending(). Posted sink
//      calls need no handoff: post them in order.
//
// Stop: LinkEngine::Stop() calls Abandon() before it joins the link thread.
// A task not yet started is dropped and Wait returns false at once, so Stop()
// may be called from the UI thread while a delivery waits for that very
// thread. A task that has already started is waited for (it reads the
// engine's receive buffer), which cannot deadlock because the thread running
// it is not the one inside Stop().
class SyncHandoff {
 public:
  using Task = std::function<void()>;

  void SetRunnerWake(std::function<void()> wake);
  // Link thread: hand `task` over and wait for it to run. False when the
  // handoff was abandoned before the task started (the task never runs).
  bool Wait(Task task);
  // Runner thread: runs the pending task, if any. Returns whether one ran.
  bool RunPending();
  // From any thread: drop the pending task and make every Wait return. Final.
  void Abandon();
  bool abandoned() const;
  // True on the runner thread while it runs a task: the link thread waits
  // for that task, so the caller must not wait for the link thread.
  bool RunningOnThisThread() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> wake_;
  Task pending_;
  bool running_ = false;
  std::thread::id runner_;  // the thread running the task, while running_
  bool abandoned_ = false;
  unsigned long long finished_ = 0;  // count of tasks that have run
};
