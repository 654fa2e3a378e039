/*
 * Tests that QtLinkSink carries calls made on a link thread over to the UI thread before they
 * reach the LinkSink behind it. Each test makes the calls from a std::thread, then runs the Qt
 * event loop on the test thread, which is the UI thread, so the queued deliveries run there.
 * RecordingTarget logs every delivery as a string that tests compare with the expected order.
 * Calls that can't go ahead are dropped: the sink looks a device up by id in the fixture's live
 * map and gets nullptr once it is erased. A SyncHandoff whose Abandon releases a waiting link
 * thread has the same effect.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <map>
#include <thread>

#include "QtTestApp.h"
#include "WorkspaceTestSupport.h"
#include "link/SyncHandoff.h"
#include "workspace/QtLinkSink.h"

namespace {

// The user-interface side: records each call and the thread it ran on.
struct RecordingTarget : LinkSink {
  std::vector<std::string> calls;
  bool offUiThread = false;

  void Record(const DevicePtr& d, std::string what) {
    // The flag is sticky: one delivery on any other thread is enough for the tests'
    // EXPECT_FALSE(offUiThread) to fail.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offUiThread = true;
    calls.push_back(d->deviceName + " " + what);
  }
  void PageReply(const DevicePtr& d, WindowToken w, std::span<const std::uint8_t> f) override {
    // Logs window token, frame size and first byte; f[0] assumes a non-empty frame, which every
    // test supplies.
    Record(d, "page " + std::to_string(w) + " " + std::to_string(f.size()) + " " + std::to_string(f[0]));
  }
  void TransferReply(const DevicePtr& d, WindowToken w, std::span<const std::uint8_t>) override {
    Record(d, "transfer " + std::to_string(w));
  }
  void RestartTick(const DevicePtr& d, WindowToken w) override { Record(d, "restart " + std::to_string(w)); }
  void ConfigOperationEnded(const DevicePtr& d, WindowToken, int op) override { Record(d, "ended " + std::to_string(op)); }
  void LivenessChanged(const DevicePtr& d, bool online) override { Record(d, online ? "online" : "offline"); }
  void DeviceEvent(const DevicePtr& d, std::string_view text) override { Record(d, "event " + std::string(text)); }
  void VersionReceived(const DevicePtr& d, std::uint32_t w) override { Record(d, "version " + std::to_string(w)); }
  void IdentificationCode(const DevicePtr& d, std::span<const std::uint8_t> code) override {
    std::string hex;
    // Bytes are written as decimal values each followed by a comma, so {0x12, 0x34} is logged as
    // "18,52,".
    for (auto b : code) hex += std::to_string(b) + ",";
    Record(d, "code " + hex);
  }
  void ConfigSaved(const DevicePtr& d) override { Record(d, "saved"); }
};

class QtLinkSinkTest : public ::testing::Test {
 protected:
  // QtTestApp is called first so that a QCoreApplication exists before anything asks for the UI
  // thread. The device named "A" goes to a and every other device goes to b. Both are also entered
  // in live by id, and that map is what the sink's lookup reads.
  void SetUp() override {
    QtTestApp();
    for (const char* name : {"A", "B"}) {
      auto d = std::make_shared<DeviceNode>();
      d->deviceName = name;
      live[d->id] = d;
      (d->deviceName == "A" ? a : b) = d;
    }
    sink.UseHandoff(handoff);
  }

  // Declared before sink, like target and handoff, so all three are built before the sink that
  // refers to them and are destroyed after it.
  std::map<DeviceId, DevicePtr> live;
  DevicePtr a, b;
  RecordingTarget target;
  SyncHandoff handoff;
  // Returns nullptr for an id no longer in live. This is how the tests make a device count as
  // removed between the queueing of a call and its delivery.
  QtLinkSink sink{target, [this](DeviceId id) { auto it = live.find(id); return it == live.end() ? nullptr : it->second; }};
};

TEST_F(QtLinkSinkTest, PostedCallsRunInOrderOnTheUiThreadAndSkipRemovedDevices) {
  // These calls don't wait for the UI thread: the thread finishes and is joined before any event
  // is processed.
  std::thread link([&] {
    std::uint8_t code[] = {0x12, 0x34};
    sink.LivenessChanged(a, true);
    sink.DeviceEvent(b, "Device is online");
    sink.DeviceEvent(a, "Device is online");
    sink.IdentificationCode(a, code);
    // Changing the caller's buffer after the call must not show up in the logged "18,52,".
    code[0] = 0;  // the sink kept its own copy
    sink.VersionReceived(a, 7);
    sink.ConfigOperationEnded(b, 5, 2);
    sink.ConfigSaved(a);
  });
  link.join();
  EXPECT_TRUE(target.calls.empty());  // nothing runs on the link thread
  live.erase(b->id);                  // deleted before the calls are handled
  // Waits for the five calls for A. The extra processEvents then runs anything else still queued,
  // so a B call that was wrongly delivered would make the vector comparison fail.
  ProcessEventsUntil([&] { return target.calls.size() >= 5; }, 2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(target.calls, (std::vector<std::string>{"A online", "A event Device is online", "A code 18,52,",
                                                    "A version 7", "A saved"}));
  EXPECT_FALSE(target.offUiThread);
}

TEST_F(QtLinkSinkTest, SynchronousDeliveriesWaitForTheUiThreadInOrder) {
  std::atomic<bool> returned{false};
  std::vector<std::string> seenOnReturn;
  // PageReply, RestartTick and TransferReply block the link thread until the UI thread has run
  // them. DeviceEvent is queued ahead of them and must still come first.
  std::thread link([&] {
    sink.DeviceEvent(a, "Device restart");
    std::uint8_t frame[] = {0x41, 0, 1, 1, 0x33, 0, 0};
    // Logged as "A page 9 7 65": token 9, seven bytes, first byte 0x41.
    sink.PageReply(a, 9, frame);
    sink.RestartTick(a, 9);
    sink.TransferReply(b, 3, frame);
    seenOnReturn = target.calls;  // the link thread reads this only after the UI thread has answered
    returned = true;
  });
  // The link thread can only move on while this loop processes events. Without it, the first
  // blocking call would wait until the 5000 ms timeout.
  ASSERT_TRUE(ProcessEventsUntil([&] { return returned.load(); }, 5000));
  link.join();
  const std::vector<std::string> expected{"A event Device restart", "A page 9 7 65", "A restart 9", "B transfer 3"};
  EXPECT_EQ(seenOnReturn, expected);
  EXPECT_EQ(target.calls, expected);
  EXPECT_FALSE(target.offUiThread);
}

TEST_F(QtLinkSinkTest, ASynchronousDeliveryForARemovedDeviceOrAStoppedEngineDoesNothing) {
  // a is removed before the call, so the synchronous PageReply must return without reaching the
  // target, yet still return once the UI thread has handled it.
  live.erase(a->id);
  std::atomic<bool> returned{false};
  std::thread link([&] {
    std::uint8_t frame[] = {0x41, 0, 1, 1, 0x33, 0, 0};
    sink.PageReply(a, 9, frame);
    returned = true;
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return returned.load(); }, 5000));
  link.join();
  EXPECT_TRUE(target.calls.empty());

  // Stopping abandons a delivery the UI thread has not run yet: the link
  // thread is released without it.
  returned = false;
  // b is still live here, so Abandon is the only thing that can release this thread.
  std::thread stopping([&] {
    std::uint8_t frame[] = {0x41, 0, 1, 1, 0x33, 0, 0};
    sink.PageReply(b, 9, frame);
    returned = true;
  });
  // Gives the link thread time to reach the wait before Abandon; no events are processed
  // meanwhile, so the delivery is still pending.
  QThread::msleep(50);
  handoff.Abandon();
  stopping.join();
  EXPECT_TRUE(returned.load());
  // Processing events after Abandon shows that the abandoned delivery isn't run late either.
  QCoreApplication::processEvents();
  EXPECT_TRUE(target.calls.empty());
}

}  // namespace
