/*
 * Tests SyncHandoff, which lets a caller post a task to a runner thread and block until that task
 * has run, and its use by LinkEngine to deliver page replies. FakeUiThread counts the wake-ups
 * sent by the handoff and answers each one with a single RunPending call on its own thread.
 * UiThreadSink routes every page reply through the handoff and records whether Wait succeeded. The
 * engine tests check that Stop does not deadlock when nobody runs the pending task, and that Stop
 * called from inside a delivery is refused.
 */
#include "link/SyncHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "FakeDevice.h"
#include "RecordingSink.h"
#include "link/LinkEngine.h"

namespace {

// A stand-in for the user-interface thread: runs posted wake-ups one by one.
class FakeUiThread {
 public:
  explicit FakeUiThread(SyncHandoff& handoff) : handoff_(handoff) {
    // The wake callback only bumps a counter, which the loop below polls every 200 microseconds,
    // so a wake that arrives before the thread starts is not lost.
    handoff_.SetRunnerWake([this] { wakes_.fetch_add(1); });
    thread_ = std::thread([this] {
      while (!stop_) {
        if (wakes_.load() > 0) {
          wakes_.fetch_sub(1);
          handoff_.RunPending();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~FakeUiThread() {
    // Set before join so the loop ends on its next poll; any wakes still counted are dropped.
    stop_ = true;
    thread_.join();
  }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  SyncHandoff& handoff_;
  std::atomic<int> wakes_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SyncHandoffTest, RunsTheTaskOnTheRunnerThreadAndWaitsForIt) {
  SyncHandoff handoff;
  FakeUiThread ui(handoff);
  for (int i = 0; i < 20; ++i) {
    std::thread::id ranOn;
    bool done = false;
    // Twenty rounds check that each Wait returns only after its task has run, and that the task
    // ran on the runner thread rather than the caller's.
    ASSERT_TRUE(handoff.Wait([&] {
      ranOn = std::this_thread::get_id();
      done = true;
    }));
    EXPECT_TRUE(done);
    EXPECT_EQ(ranOn, ui.id());
  }
}

TEST(SyncHandoffTest, AbandonDropsAPendingTaskAndRefusesLaterOnes) {
  SyncHandoff handoff;
  std::atomic<bool> woken{false};
  // The wake sets a flag, but nothing ever calls RunPending, so Wait stays blocked until Abandon
  // releases it with false.
  handoff.SetRunnerWake([&] { woken = true; });  // nobody runs the task
  bool ran = false;
  auto waiting = std::async(std::launch::async, [&] { return handoff.Wait([&] { ran = true; }); });
  ASSERT_TRUE(WaitUntil([&] { return woken.load(); }));
  handoff.Abandon();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  // After Abandon, no task is pending, and any later Wait fails at once without running its task.
  EXPECT_FALSE(handoff.RunPending());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(handoff.Wait([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

// A sink that runs page replies on the fake user-interface thread.
class UiThreadSink : public RecordingSink {
 public:
  void PageReply(const DevicePtr& d, WindowToken w, std::span<const std::uint8_t> frame) override {
    delivering = true;
    // handoffResult stays -1 until Wait returns, then becomes 1 if the task ran and 0 if the
    // handoff gave up; delivering lets a test see that Wait has been entered.
    handoffResult = handoff->Wait([&] { RecordingSink::PageReply(d, w, frame); }) ? 1 : 0;
  }
  SyncHandoff* handoff = nullptr;
  std::atomic<bool> delivering{false};
  std::atomic<int> handoffResult{-1};
};

class HandoffEngineTest : public ::testing::Test {
 protected:
  HandoffEngineTest() {
    device->typeCode = 0x1101;
    device->ipAddress = fake.ip();
    device->port = fake.port();
    device->link.pageWindow = 9;
    sink.handoff = &engine.handoff();
    engine.AddDevices({device});
  }
  UiThreadSink sink;
  FakeDevice fake{0x7F00000A, 0x1101};
  DevicePtr device = std::make_shared<DeviceNode>();
  LinkEngine engine{sink};
};

TEST_F(HandoffEngineTest, EngineStopsWhileADeliveryWaitsForTheThreadThatStopsIt) {
  // This test thread plays the user-interface thread: it never runs
  // RunPending, because it is busy stopping the engine.
  engine.handoff().SetRunnerWake([] {});
  ASSERT_TRUE(engine.Start());
  fake.Send(engine.localPort(), 50, {});
  ASSERT_TRUE(WaitUntil([&] { return sink.delivering.load(); }));

  auto stopped = std::async(std::launch::async, [&] { engine.Stop(); });
  // Stop must abandon the handoff before the blocked delivery can return; the five-second limit
  // separates a deadlock from a slow stop.
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "Stop() deadlocked";
  EXPECT_EQ(sink.handoffResult.load(), 0);
  EXPECT_TRUE(sink.For(device).empty());  // the abandoned delivery never ran
  EXPECT_FALSE(engine.running());
}

TEST_F(HandoffEngineTest, StopFromInsideADeliveryIsRefusedInsteadOfDeadlocking) {
  FakeUiThread ui(engine.handoff());
  std::atomic<int> stoppedInside{-1};
  sink.SetPageHook([&](const DevicePtr&, WindowToken, std::span<const std::uint8_t>) {
    // On the fake user-interface thread, while the link thread waits for this handler.
    stoppedInside = engine.Stop() ? 1 : 0;
  });
  ASSERT_TRUE(engine.Start());
  fake.Send(engine.localPort(), 50, {});
  // Waiting for result 1 shows that the delivery finished after the inner Stop call returned.
  ASSERT_TRUE(WaitUntil([&] { return sink.handoffResult.load() == 1; })) << "the delivery never returned";
  EXPECT_EQ(stoppedInside.load(), 0);
  EXPECT_TRUE(engine.running());
  EXPECT_TRUE(engine.Stop());
  EXPECT_FALSE(engine.running());
}

TEST_F(HandoffEngineTest, EngineDeliversThroughTheFakeUiThread) {
  FakeUiThread ui(engine.handoff());
  ASSERT_TRUE(engine.Start());
  fake.Send(engine.localPort(), 50, {1, 2, 3});
  ASSERT_TRUE(WaitUntil([&] { return sink.handoffResult.load() == 1; }));
  EXPECT_EQ(sink.For(device), std::vector<std::string>{"page w9 cmd 50 len 10"});
  engine.Stop();
}

}  // namespace
