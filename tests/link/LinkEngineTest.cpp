/*
 * Tests LinkEngine against FakeDevice sockets, with a RecordingSink collecting per device the
 * lines for every event and delivery the engine reports. Tests order themselves through the
 * fixture's marker device: Cycle runs one poll pass and returns once the marker, moved to the end
 * of the engine's list, has had its poll answer handled, and Settle waits until a version frame
 * sent by the marker has been recorded. Devices are DeviceNode objects made by MakeDevice and
 * registered through DeviceAdded, or through an Inventory the engine listens to.
 */
#include "link/LinkEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeDevice.h"
#include "RecordingSink.h"
#include "link/Crc32Mpeg2.h"
#include "model/Inventory.h"

namespace {

constexpr std::uint16_t kType = 0x1101;
using Lines = std::vector<std::string>;

// Builds a device entry only; the engine treats it as known just after DeviceAdded, as the
// stranger in SendResults shows.
DevicePtr MakeDevice(std::uint32_t ip, std::uint16_t port, std::uint16_t type = kType) {
  auto d = std::make_shared<DeviceNode>();
  d->typeCode = type;
  d->ipAddress = ip;
  d->port = port;
  return d;
}

class LinkEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start skips the test body; the marker is added after its fake is set to answer with
    // 0xAA, so each marker answer is recorded as "id aa".
    ASSERT_TRUE(engine.Start()) << engine.error();
    markerFake.answerPolls = true;
    markerFake.SetPollReply({0xAA});
    engine.DeviceAdded(marker);
  }

  // A device entry in the engine for a fake device.
  DevicePtr Attach(FakeDevice& fake, std::uint16_t type = kType) {
    auto d = MakeDevice(fake.ip(), fake.port(), type);
    engine.DeviceAdded(d);
    return d;
  }

  // One poll cycle, waited for: the marker device is moved to the end of the
  // list, so once its poll reply has been handled every earlier device of
  // the pass has been polled and counted.
  void Cycle() {
    // Removing and re-adding puts the marker at the end of the list, behind any device attached
    // since the last cycle.
    engine.DeviceRemoved(marker);
    engine.DeviceAdded(marker);
    // Counting before the poll makes the wait pass only on this cycle's answer, not an earlier
    // one.
    const auto before = sink.Count(marker, "id aa");
    engine.Poll();
    ASSERT_TRUE(WaitUntil([&] { return sink.Count(marker, "id aa") > before; }));
  }

  // Everything the fake devices have sent so far has been handled.
  void Settle() {
    const auto before = sink.Count(marker, "version 00000000");
    // The four zero bytes give the line "version 00000000"; the wait ends only when its count
    // rises, which needs the engine to have reached this new frame.
    markerFake.Send(engine.localPort(), LinkFrame::kVersion, {0, 0, 0, 0});
    ASSERT_TRUE(WaitUntil([&] { return sink.Count(marker, "version 00000000") > before; }));
  }

  // Makes `device` online through one answered cycle.
  void BringOnline(FakeDevice& fake, const DevicePtr& device) {
    fake.answerPolls = true;
    // A single Poll without the marker; the wait ends once the answer has made isOnline true.
    engine.Poll();
    ASSERT_TRUE(WaitUntil([&] { return device->isOnline(); }));
  }

  RecordingSink sink;
  FakeDevice markerFake{0x7F000001, kType};
  DevicePtr marker = MakeDevice(markerFake.ip(), markerFake.port());
  // Declaration order matters: markerFake precedes marker, which takes its address and port, and
  // engine comes last, so it is destroyed first while sink and markerFake still exist.
  LinkEngine engine{sink};
};

struct LivenessCase {
  const char* answers;  // per poll cycle: 'A' answered, '.' silent
  Lines events;
  // The device's liveness counter after the last cycle: 3 in every case whose last cycle was
  // answered, -1 in every case that ends reported offline.
  int finalCounter;
};

TEST_F(LinkEngineTest, LivenessCounterReportsOnlyTransitions) {
  // Read together: one silent cycle after an answer ("A.A") keeps the device online while two
  // ("A..A") report it offline, and a new device silent for three cycles ("...") is reported
  // offline while one silent cycle (".") reports nothing.
  const std::vector<LivenessCase> cases = {
      // A fresh device has one whole poll period to answer before it is reported.
      {".", {}, -2},
      {"...", {"offline", "event Device is offline"}, -1},
      {"AAA", {"online", "event Device is online"}, 3},
      // Still silent when the second pass polls: reported, then its answer brings it back.
      {".A", {"offline", "event Device is offline", "online", "event Device is online"}, 3},
      {"A.A", {"online", "event Device is online"}, 3},
      {"A..A", {"online", "event Device is online", "offline", "event Device is offline", "online",
                "event Device is online"}, 3},
      {"A.....", {"online", "event Device is online", "offline", "event Device is offline"}, -1},
      {"..A", {"offline", "event Device is offline", "online", "event Device is online"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    // A fresh FakeDevice per case gets a new port, and the device is removed at the end, so no
    // case sees another's frames or events.
    FakeDevice fake(0x7F000002, kType);
    auto device = Attach(fake);
    std::size_t polls = 0;
    for (const char* a = c.answers; *a; ++a) {
      fake.answerPolls = *a == 'A';
      Cycle();
      // polls counts across the case, so this waits for the current cycle's poll; Settle then
      // makes sure its answer, if any, is handled before the next cycle changes answerPolls.
      ASSERT_TRUE(fake.WaitReceived(++polls, LinkFrame::kPoll));  // and answered, if it answers
      Settle();
    }
    Settle();
    // sink.For holds only this device's lines, so the marker's "id aa" and version lines do not
    // appear.
    EXPECT_EQ(sink.For(device), c.events);
    EXPECT_EQ(device->liveness.load(), c.finalCounter);
    engine.DeviceRemoved(device);
  }
}

TEST_F(LinkEngineTest, DevicesWithoutAddressOrPortOrBusyAreNotPolled) {
  FakeDevice busyFake(0x7F000003, kType);
  // An address of 0 or a port of 0 each keep a device out of polling; busy keeps a device out even
  // with both set.
  auto noAddress = MakeDevice(0, 2009);
  auto noPort = MakeDevice(0x7F000003, 0);
  auto busy = Attach(busyFake);
  busy->busy = 1;
  busy->liveness = 2;
  engine.DeviceAdded(noAddress);
  engine.DeviceAdded(noPort);
  busyFake.answerPolls = true;
  // Three cycles are enough for a polled silent device to be reported offline, as "..." shows
  // above, yet nothing is reported here.
  for (int i = 0; i < 3; ++i) Cycle();
  for (const auto& d : {noAddress, noPort, busy}) {
    EXPECT_TRUE(sink.For(d).empty());
  }
  EXPECT_EQ(noAddress->liveness.load(), 0);
  EXPECT_EQ(noPort->liveness.load(), 0);
  // busy leaves the preset 2 untouched, with no poll answered and none sent.
  EXPECT_EQ(busy->liveness.load(), 2);
  EXPECT_TRUE(busyFake.Received().empty());

  // Clearing busy lets the next cycle poll it exactly once; its answer takes the counter from 2 to
  // 3.
  busy->busy = 0;
  Cycle();
  ASSERT_TRUE(busyFake.WaitReceived(1, LinkFrame::kPoll));
  Settle();
  EXPECT_EQ(busyFake.Received(LinkFrame::kPoll).size(), 1u);
  EXPECT_EQ(busy->liveness.load(), 3);
}

// The numbers are what the desktop's page services still pass around as int.
TEST(SendResultNames, KeepTheirNumbersAndNameTheRefusal) {
  struct Case {
    SendResult::Code code;
    int number;
    std::string_view refusal;
  };
  // Queued is 1 and each refusal a distinct negative number; FromNumber must map each number back
  // to its code and Refusal give the text.
  const Case cases[] = {{SendResult::kQueued, 1, "queued"},
                        {SendResult::kOffline, -2, "the device is offline"},
                        {SendResult::kNoDevice, -3, "the device is not in the engine's list"},
                        {SendResult::kQueueFull, -4, "the device's send queue is full"},
                        {SendResult::kTooLarge, -5, "the frame does not fit in one datagram"}};
  for (const auto& c : cases) {
    EXPECT_EQ(int(SendResult(c.code)), c.number);
    EXPECT_EQ(SendResult::FromNumber(c.number).code(), c.code);
    EXPECT_EQ(SendResult(c.code).Refusal(), c.refusal);
  }
  // 0 belongs to no code in the table and must not read as queued.
  EXPECT_FALSE(SendResult::FromNumber(0).queued());
}

TEST_F(LinkEngineTest, SendResults) {
  FakeDevice fake(0x7F000004, kType);
  auto device = Attach(fake);
  const std::vector<std::uint8_t> payload(5000, 0x5A);
  // A null device is refused as unknown by both forms.
  EXPECT_EQ(engine.SendDeviceCommand(nullptr, 10, 1, 1, nullptr, 0), SendResult::kNoDevice);
  EXPECT_EQ(engine.SendDeviceCommandUnchecked(nullptr, nullptr, 0), SendResult::kNoDevice);
  // Never answered: refused and nothing queued.
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 1, 1, payload.data(), payload.size()), SendResult::kOffline);
  EXPECT_EQ(engine.pendingFrameCount(*device), 0u);
  // A device the engine does not know.
  auto stranger = MakeDevice(fake.ip(), fake.port());
  stranger->liveness = 3;
  // The same address and port as an attached device and an online counter are not enough: only an
  // object passed to DeviceAdded is accepted.
  EXPECT_EQ(engine.SendDeviceCommand(stranger, 10, 1, 1, nullptr, 0), SendResult::kNoDevice);

  BringOnline(fake, device);
  const std::vector<std::uint8_t> huge(LinkEngine::kMaxPayload + 1, 0);
  // One byte over kMaxPayload is refused, now that the device is online and offline is no longer
  // the answer.
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 1, 1, huge.data(), huge.size()), SendResult::kTooLarge);
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 2, 3, payload.data(), payload.size()), SendResult::kQueued);
  ASSERT_TRUE(fake.WaitReceived(1, 10));
  const auto frame = fake.Received(10).front();
  // 5011 = 5000 payload bytes plus 11 bytes of header and CRC; the sent frame equals
  // BuildLinkFrame's, with segment bytes 2 and 3 passed through.
  ASSERT_EQ(frame.size(), 5011u);
  EXPECT_EQ(frame, BuildLinkFrame(kType, 10, 2, 3, payload.data(), 5000));

  // The unchecked form needs no answer from the device.
  auto silent = MakeDevice(fake.ip(), fake.port(), 0x1102);
  engine.DeviceAdded(silent);
  const std::uint8_t table[] = {1, 2};
  // silent shares the fake's address and port but has type 0x1102 and was never polled; the frame
  // carries its type and code kUncheckedTableRead with segment bytes 1, 1.
  EXPECT_EQ(engine.SendDeviceCommandUnchecked(silent, table, 2), SendResult::kQueued);
  ASSERT_TRUE(fake.WaitReceived(1, LinkFrame::kUncheckedTableRead));
  EXPECT_EQ(fake.Received(LinkFrame::kUncheckedTableRead).front(),
            BuildLinkFrame(0x1102, LinkFrame::kUncheckedTableRead, 1, 1, table, 2));
}

// Holds the link thread inside a page delivery until released, so frames can
// be queued "before the thread runs".
struct LinkThreadGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool released = false;
  // Runs on the link thread: signals inside, then blocks until Release, with the one condition
  // variable serving both directions.
  void Hold() {
    std::unique_lock lock(mutex);
    inside = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  }
  bool WaitInside() {
    std::unique_lock lock(mutex);
    // Gives up after 3 seconds, so a hook that never runs fails the test instead of hanging it.
    return changed.wait_for(lock, std::chrono::seconds(3), [&] { return inside; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

TEST_F(LinkEngineTest, QueueKeepsDifferentFramesOfOneCodeInOrderAndIsBounded) {
  FakeDevice fake(0x7F000005, kType);
  auto device = Attach(fake);
  BringOnline(fake, device);
  // A page window makes code 50 a page delivery, so the hook below runs on the link thread.
  device->link.pageWindow = 7;
  LinkThreadGate gate;
  // From here every page delivery blocks in Hold until Release.
  sink.SetPageHook([&](const DevicePtr&, WindowToken, std::span<const std::uint8_t>) { gate.Hold(); });
  fake.Send(engine.localPort(), 50, {});
  ASSERT_TRUE(gate.WaitInside());

  const std::uint8_t first = 1, second = 2, other = 3;
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 1, 1, &first, 1), SendResult::kQueued);
  EXPECT_EQ(engine.SendDeviceCommand(device, 11, 1, 1, &other, 1), SendResult::kQueued);
  // Same code, other payload or other segment: a different frame, both go out.
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 1, 1, &second, 1), SendResult::kQueued);
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 2, 1, &second, 1), SendResult::kQueued);
  // An identical frame takes the waiting one's place.
  EXPECT_EQ(engine.SendDeviceCommand(device, 10, 1, 1, &first, 1), SendResult::kQueued);
  // Four, not five: the repeat of the first frame replaced it rather than adding a fifth.
  EXPECT_EQ(engine.pendingFrameCount(*device), 4u);
  // Distinct codes from 12 upward fill the queue up to kCapacity.
  for (std::uint8_t code = 12; engine.pendingFrameCount(*device) < PendingFrames::kCapacity; ++code)
    ASSERT_EQ(engine.SendDeviceCommand(device, code, 1, 1, nullptr, 0), SendResult::kQueued);
  // Full: a new frame is refused, and so is code 11 with a payload that differs from the waiting
  // code-11 frame.
  EXPECT_EQ(engine.SendDeviceCommand(device, 99, 1, 1, nullptr, 0), SendResult::kQueueFull);
  EXPECT_EQ(engine.SendDeviceCommand(device, 11, 1, 1, &first, 1), SendResult::kQueueFull);
  // A full queue still takes a repeat of a waiting frame.
  EXPECT_EQ(engine.SendDeviceCommand(device, 11, 1, 1, &other, 1), SendResult::kQueued);
  // Released only after all queuing, so every frame above waited in the queue together.
  gate.Release();

  ASSERT_TRUE(fake.WaitReceived(PendingFrames::kCapacity + 1));  // + the poll
  Settle();
  std::vector<std::vector<std::uint8_t>> commands;
  for (const auto& f : fake.Received())
    if (f[LinkFrame::kCommandOffset] != LinkFrame::kPoll) commands.push_back(f);
  // Polls are filtered out, leaving only queued commands, one per queue slot.
  ASSERT_EQ(commands.size(), PendingFrames::kCapacity);
  // The replaced first frame kept its slot at the head rather than moving behind later frames.
  EXPECT_EQ(commands[0], BuildLinkFrame(kType, 10, 1, 1, &first, 1));
  EXPECT_EQ(commands[1], BuildLinkFrame(kType, 11, 1, 1, &other, 1));
  EXPECT_EQ(commands[2], BuildLinkFrame(kType, 10, 1, 1, &second, 1));
  EXPECT_EQ(commands[3], BuildLinkFrame(kType, 10, 2, 1, &second, 1));
  // The filler codes keep their order: slot 4 holds code 12, slot 5 code 13, so slot i holds 8 +
  // i.
  for (std::size_t i = 4; i < commands.size(); ++i) EXPECT_EQ(commands[i][LinkFrame::kCommandOffset], 8 + i);
}

TEST_F(LinkEngineTest, ReplyGoesToFirstDeviceWithSameAddressPortAndType) {
  FakeDevice fake(0x7F000006, kType);
  // first and second are identical entries for the same fake; otherType differs only in type code.
  auto first = Attach(fake);
  auto second = Attach(fake);
  auto otherType = Attach(fake, 0x1102);
  first->link.pageWindow = 1;
  second->link.pageWindow = 2;
  otherType->link.pageWindow = 3;

  auto sendAndSettle = [&] {
    fake.Send(engine.localPort(), 50, {9});
    Settle();
  };
  sendAndSettle();
  // len 8 is the 7-byte header plus the one payload byte; the CRC is not counted.
  EXPECT_EQ(sink.For(first), Lines{"page w1 cmd 50 len 8"});
  EXPECT_TRUE(sink.For(second).empty());
  EXPECT_TRUE(sink.For(otherType).empty());

  // Moving the first device elsewhere hands its replies to the second ...
  first->port = static_cast<std::uint16_t>(fake.port() + 1);
  // After DeviceChanged the engine matches first on its new port, so it no longer takes these
  // replies.
  engine.DeviceChanged(first);
  sendAndSettle();
  EXPECT_EQ(sink.For(second), Lines{"page w2 cmd 50 len 8"});
  // ... moving it back restores its place in list order ...
  first->port = fake.port();
  engine.DeviceChanged(first);
  sendAndSettle();
  // Two lines: the first reply and this one, so first is again ahead of second.
  EXPECT_EQ(sink.Count(first, "page w1 cmd 50 len 8"), 2u);
  // ... and removing it does so again.
  engine.DeviceRemoved(first);
  sendAndSettle();
  // second gains its second line; first gains nothing after removal.
  EXPECT_EQ(sink.Count(second, "page w2 cmd 50 len 8"), 2u);
  EXPECT_EQ(sink.Count(first, "page w1 cmd 50 len 8"), 2u);

  // A frame of another type code from the same address and port.
  fake.Send(engine.localPort(), 50, {}, 1, 0x1102);
  Settle();
  // Only the type code selects otherType here; with no payload the length is 7.
  EXPECT_EQ(sink.For(otherType), Lines{"page w3 cmd 50 len 7"});
}

TEST_F(LinkEngineTest, FollowsTheInventoryAsItsListener) {
  FakeDevice fake(0x7F00000C, kType);
  Inventory inventory;
  // Registered before the devices are added, so each AddDevice, EditDevice and RemoveDevice below
  // reaches the engine.
  inventory.AddListener(&engine);
  auto node = inventory.AddNode("Lab").first;
  auto first = inventory.AddDevice(node, {"first", kType, fake.ip(), fake.port()}, nullptr);
  auto second = inventory.AddDevice(node, {"second", kType, fake.ip(), fake.port()}, nullptr);
  ASSERT_TRUE(first && second);
  first->link.pageWindow = 1;
  second->link.pageWindow = 2;
  auto reply = [&] {
    fake.Send(engine.localPort(), 50, {});
    Settle();
  };
  reply();
  EXPECT_EQ(sink.For(first).size(), 1u);
  // Moving first to another port through the inventory hands the next reply to second.
  inventory.EditDevice(first, {"first", kType, fake.ip(), std::uint16_t(fake.port() + 1)}, nullptr);
  reply();
  EXPECT_EQ(sink.For(second).size(), 1u);
  inventory.RemoveDevice(second);
  reply();  // nobody at that address and port any more
  EXPECT_EQ(sink.For(first).size(), 1u);
  EXPECT_EQ(sink.For(second).size(), 1u);
  inventory.RemoveListener(&engine);
}

struct RouteCase {
  const char* name;
  std::uint8_t command;
  std::vector<std::uint8_t> payload;
  std::uint8_t segmentNumber;
  // A window token of 0 means no window, and frames routed to it are dropped.
  WindowToken pageWindow;
  WindowToken transferWindow;
  Lines expected;
};

TEST_F(LinkEngineTest, RoutesEachCommandCode) {
  // Where both windows are set (4 and 5) the line shows which one a code reaches: 24 goes to the
  // transfer window, 0 to the page window; segment number 0x81 adds "saved" to a poll reply only
  // when it carries payload.
  const std::vector<RouteCase> cases = {
      {"restart without a page changes nothing", LinkFrame::kDeviceRestart, {}, 1, 0, 5, {}},
      {"restart with a page", LinkFrame::kDeviceRestart, {}, 1, 4, 0, {"tick4 w4", "event Device restart"}},
      {"operation end to the page", LinkFrame::kConfigOperation, {0x02}, 1, 4, 0, {"configop w4 op 2"}},
      {"operation byte is sign-extended", LinkFrame::kConfigOperation, {0xFF}, 1, 4, 0, {"configop w4 op -1"}},
      {"operation end without a byte", LinkFrame::kConfigOperation, {}, 1, 4, 0, {"configop w4 op 0"}},
      {"operation end without a page", LinkFrame::kConfigOperation, {0x01}, 1, 0, 5, {}},
      {"version stored, page not told", LinkFrame::kVersion, {0x01, 0x05, 0x02, 0x10}, 1, 4, 0,
       {"version 01050210"}},
      {"short version reply ignored", LinkFrame::kVersion, {0x01, 0x05, 0x02}, 1, 4, 0, {}},
      {"transfer reply to the transfer window", 24, {1}, 1, 4, 5, {"transfer w5 cmd 24"}},
      {"transfer reply without a transfer window", 25, {1}, 1, 4, 0, {}},
      {"page code to the page", 0, {1, 2}, 1, 4, 5, {"page w4 cmd 0 len 9"}},
      {"code 33 to the page", LinkFrame::kUncheckedTableRead, {}, 1, 4, 0, {"page w4 cmd 33 len 7"}},
      {"page code without a page", 26, {1}, 1, 0, 5, {}},
      {"poll reply with identification", LinkFrame::kPoll, {0x12, 0x34}, 1, 0, 0, {"id 1234"}},
      {"poll reply with save notice", LinkFrame::kPoll, {0x12}, 0x81, 0, 0, {"id 12", "saved"}},
      {"save flag without payload is no notice", LinkFrame::kPoll, {}, 0x81, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new fake and device, removed at the end, so lines never carry over.
    FakeDevice fake(0x7F000007, kType);
    auto device = Attach(fake);
    device->liveness = 3;  // online: a poll reply is no transition
    device->link.pageWindow = c.pageWindow;
    device->link.transferWindow = c.transferWindow;
    fake.Send(engine.localPort(), c.command, c.payload, c.segmentNumber);
    Settle();
    EXPECT_EQ(sink.For(device), c.expected);
    // receivedLength counts header and payload of the accepted frame even when it is routed
    // nowhere: a restart without a page records 7, a four-byte version reply 11.
    EXPECT_EQ(device->link.receivedLength.load(), static_cast<int>(7 + c.payload.size()));
    if (c.command == LinkFrame::kVersion && !c.expected.empty()) {
      // Only a stored version has its word checked: 01 05 02 10 read big-endian give 0x01050210.
      EXPECT_EQ(device->versionWord.load(), 0x01050210u);
    }
    engine.DeviceRemoved(device);
  }
}

TEST_F(LinkEngineTest, DropsDatagramsThatFailAcceptanceOrMatchNoDevice) {
  FakeDevice fake(0x7F000008, kType);
  auto device = Attach(fake);
  device->link.pageWindow = 4;
  auto frame = BuildLinkFrame(kType, 50, 1, 1, nullptr, 0);
  // Flipping a CRC bit makes the frame fail the check.
  frame.back() ^= 1;
  fake.SendRaw(engine.localPort(), frame);                          // bad CRC
  fake.SendRaw(engine.localPort(), {0x11, 0x01, 1, 1, 50, 0});      // too short
  fake.Send(engine.localPort(), 50, {}, 1, 0x2101);                 // type not in the list
  // Five bytes of a poll reply's header and their own CRC: no frame, so no reply.
  std::vector<std::uint8_t> shortPoll{std::uint8_t(kType >> 8), std::uint8_t(kType), 1, 1, LinkFrame::kPoll, 0, 0, 0, 0};
  // The CRC of the five bytes is written into bytes 5 to 8, giving nine bytes that end in a valid
  // CRC yet hold less than a header.
  AppendCrc32(shortPoll.data(), 5);
  fake.SendRaw(engine.localPort(), shortPoll);
  Settle();
  EXPECT_TRUE(sink.For(device).empty());
  // Zero means no datagram reached this device's handling.
  EXPECT_EQ(device->link.receivedLength.load(), 0);
  // Still offline: the poll-shaped datagram did not count as an answer.
  EXPECT_FALSE(device->isOnline());
}

TEST_F(LinkEngineTest, StopOnTheLinkThreadInsideADeliveryIsRefused) {
  FakeDevice fake(0x7F00000B, kType);
  auto device = Attach(fake);
  device->link.pageWindow = 4;
  // -1 marks that the hook has not run; it then holds 1 or 0 for Stop's result.
  std::atomic<int> stoppedInside{-1};
  sink.SetPageHook([&](const DevicePtr&, WindowToken, std::span<const std::uint8_t>) {
    stoppedInside = engine.Stop() ? 1 : 0;
  });
  fake.Send(engine.localPort(), 50, {});
  ASSERT_TRUE(WaitUntil([&] { return stoppedInside.load() != -1; }));
  // Stop called within a delivery on the link thread returns false and leaves the engine running.
  EXPECT_EQ(stoppedInside.load(), 0);
  EXPECT_TRUE(engine.running());
  EXPECT_FALSE(engine.InsideDelivery());
  // From the test thread, outside any delivery, the same call succeeds.
  EXPECT_TRUE(engine.Stop());
}

TEST_F(LinkEngineTest, HandlerMaySendAndRemoveItsDeviceFromInsideTheDelivery) {
  FakeDevice fake(0x7F000009, kType);
  auto device = Attach(fake);
  BringOnline(fake, device);
  device->link.pageWindow = 4;
  // The weak pointer observes when the engine's last reference goes away.
  std::weak_ptr<DeviceNode> watch = device;
  std::atomic<int> sent{0};
  std::atomic<std::uint16_t> typeAfterRemoval{0};
  sink.SetPageHook([&](const DevicePtr& d, WindowToken, std::span<const std::uint8_t> frame) {
    // Code 50 sends the next command from inside the delivery; any other code removes the device.
    if (frame[LinkFrame::kCommandOffset] == 50) {
      // The next command of a sequence, sent from the reply handler.
      const std::uint8_t next = 2;
      sent = engine.SendDeviceCommand(d, 51, 1, 1, &next, 1);
    } else {
      engine.DeviceRemoved(d);
      typeAfterRemoval = d->typeCode.load();  // still alive while the delivery runs
    }
  });
  fake.Send(engine.localPort(), 50, {1});
  // Receiving code 51 shows a send made inside a delivery is carried out.
  ASSERT_TRUE(fake.WaitReceived(1, 51));
  EXPECT_EQ(sent.load(), SendResult::kQueued);

  device.reset();  // the engine's list now holds the only reference
  fake.Send(engine.localPort(), 52, {});
  // Expiry shows the engine let go of the device once the delivery that removed it had ended.
  ASSERT_TRUE(WaitUntil([&] { return watch.expired(); }));
  // The type was read in the hook after DeviceRemoved and still equals kType.
  EXPECT_EQ(typeAfterRemoval.load(), kType);
}

}  // namespace
