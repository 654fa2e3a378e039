/*
 * Tests DeviceSimulator over real UDP traffic on loopback. A ManagerSocket sends link frames to
 * simulated devices and checks their replies; the simulator's counters and the device state show
 * what happened to frames that got no reply. The fixture starts the simulator before each test.
 * Devices are added on port 0 by default, and tests then read the actual port from the device or
 * pass it on to share it. The cases cover polls, versions, setting reads and writes, configuration
 * operations, the order in which handlers answer, adding and removing devices while running, one
 * socket per port, refused addresses, and stop and restart.
 */
#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SimManagerSocket.h"
#include "link/Crc32Mpeg2.h"
#include "sim/SimStandardBehaviours.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kAddressA = 0x7F000A01;  // 127.0.10.1
// A second loopback address, used for a second device or for an address where no device is.
constexpr std::uint32_t kAddressB = 0x7F000A02;
constexpr auto kNoReply = 150ms;  // long enough for a loopback answer that is not coming

// A type whose page commands only the settings store answers.
constexpr std::uint16_t kStoreOnlyType = 0x7FFF;  // no device family claims it

// Defaults to type 0x4101 on port 0 with a 50 ms configuration-operation delay;
// ConfigurationOperationsCompleteAfterTheirDelayAndTakeEffect measures that delay.
SimDeviceConfig Device(std::uint32_t address, std::uint16_t typeCode = 0x4101, std::uint16_t port = 0) {
  SimDeviceConfig c;
  c.name = "dev";
  c.typeCode = typeCode;
  c.address = address;
  c.port = port;
  c.configOperationDelay = 50ms;
  return c;
}

class DeviceSimulatorTest : public ::testing::Test {
 protected:
  // ASSERT in SetUp skips the test body when the simulator cannot start.
  void SetUp() override { ASSERT_TRUE(sim.Start()); }
  // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value; a failed
  // add returns a null pointer.
  SimDevicePtr Add(const SimDeviceConfig& config) {
    std::string error;
    SimDevicePtr d = sim.AddDevice(config, &error);
    EXPECT_TRUE(d) << error;
    return d;
  }
  // The frame goes to the device's own address, port and type code, so only that device takes it.
  std::optional<ManagerSocket::Received> Ask(const SimDevicePtr& d, std::uint8_t command, const Bytes& payload = {}) {
    return manager.Ask(d->address(), d->port(), d->typeCode(), command, payload);
  }

  DeviceSimulator sim;
  ManagerSocket manager;
};

TEST_F(DeviceSimulatorTest, PollIsAnsweredFromTheDevicesAddressWithItsTypeAndAValidCrc) {
  const SimDevicePtr d = Add(Device(kAddressA, 0x1101));
  const auto reply = Ask(d, LinkFrame::kPoll);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->fromAddress, kAddressA);
  EXPECT_EQ(reply->fromPort, d->port());
  // The whole reply: type 0x1101, segment 1 of 1, code 1, no payload, CRC.
  EXPECT_EQ(reply->bytes, BuildLinkFrame(0x1101, LinkFrame::kPoll, 1, 1, nullptr, 0));
}

// After a save, the next poll carries segment number 0x81 instead of 1; the poll after that is
// back to 1, so the save is reported exactly once.
TEST_F(DeviceSimulatorTest, PollCarriesTheIdentificationCodeAndTheSaveFlagOnceAfterASave) {
  SimDeviceConfig c = Device(kAddressA);
  c.identificationCode = {0x12, 0x34, 0x56};
  const SimDevicePtr d = Add(c);

  auto poll = Ask(d, LinkFrame::kPoll);
  ASSERT_TRUE(poll);
  EXPECT_EQ(poll->payload(), (Bytes{0x12, 0x34, 0x56}));
  EXPECT_EQ(poll->view().segmentNumber(), 1);

  // Payload 1 selects the save operation, which sets the flag the next poll reports.
  const auto saved = Ask(d, LinkFrame::kConfigOperation, {1});
  ASSERT_TRUE(saved);
  poll = Ask(d, LinkFrame::kPoll);
  ASSERT_TRUE(poll);
  EXPECT_EQ(poll->view().segmentNumber(), 0x81);
  EXPECT_EQ(poll->payload(), (Bytes{0x12, 0x34, 0x56}));
  poll = Ask(d, LinkFrame::kPoll);
  ASSERT_TRUE(poll);
  EXPECT_EQ(poll->view().segmentNumber(), 1);
}

TEST_F(DeviceSimulatorTest, VersionReplyCarriesSoftwareThenHardwareVersion) {
  SimDeviceConfig c = Device(kAddressA);
  // The reply payload carries these four bytes in the same order.
  c.version = {2, 5, 3, 1};
  const SimDevicePtr d = Add(c);
  const auto reply = Ask(d, LinkFrame::kVersion);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->view().command(), LinkFrame::kVersion);
  EXPECT_EQ(reply->payload(), (Bytes{2, 5, 3, 1}));
}

TEST_F(DeviceSimulatorTest, AReadReturnsWhatItsWriteStored) {
  // An encoder: no behaviour of its own for these codes, so the settings store answers.
  const SimDevicePtr d = Add(Device(kAddressA, kStoreOnlyType));
  struct Pair {
    std::uint8_t read, write;
    Bytes payload;
  };
  // Each read code is one below its write code; the payloads have different lengths, which shows
  // the store keeps the exact length.
  const Pair pairs[] = {{0x33, 0x34, {1, 2, 3}}, {0x58, 0x59, {0, 9, 8, 7}}, {0x27, 0x28, {0x42}}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.read);
    auto reply = Ask(d, p.read);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->view().command(), p.read);
    EXPECT_TRUE(reply->payload().empty()) << "nothing written yet: empty answer";

    reply = Ask(d, p.write, p.payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->view().command(), p.write);
    EXPECT_TRUE(reply->payload().empty()) << "a write is acknowledged without payload";
  }
  // Read back only after all writes, so a write under one code cannot be mistaken for another
  // code's value.
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.read);
    const auto reply = Ask(d, p.read);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload(), p.payload);
  }
  // The store is keyed by the write code.
  EXPECT_EQ(d->StoredSetting(0x34), (Bytes{1, 2, 3}));
}

TEST_F(DeviceSimulatorTest, AWriteStoresOnlyThePayloadThatArrived) {
  const SimDevicePtr d = Add(Device(kAddressA));
  // Header claims 10 payload bytes; 3 follow, then a valid CRC over what was sent.
  Bytes frame = {0x41, 0x01, 0x01, 0x01, 0x34, 0x00, 0x0A, 0xAA, 0xBB, 0xCC};
  // Appends four bytes, which AppendCrc32 fills with the CRC over every byte before them.
  frame.resize(frame.size() + 4);
  AppendCrc32(frame.data(), frame.size() - 4);
  manager.SendRaw(d->address(), d->port(), frame);
  // The reply is awaited only to make sure the write is stored before it is checked.
  ASSERT_TRUE(manager.Receive());
  EXPECT_EQ(d->StoredSetting(0x34), (Bytes{0xAA, 0xBB, 0xCC}));
}

// Operation 1 saves, 2 reloads the saved copy and 3 resets to factory state; each reply echoes the
// operation byte.
TEST_F(DeviceSimulatorTest, ConfigurationOperationsCompleteAfterTheirDelayAndTakeEffect) {
  const SimDevicePtr d = Add(Device(kAddressA, kStoreOnlyType));
  ASSERT_TRUE(Ask(d, 0x34, {1}));

  const auto started = std::chrono::steady_clock::now();
  auto done = Ask(d, LinkFrame::kConfigOperation, {1});  // save
  ASSERT_TRUE(done);
  // The reply is held back by the device's 50 ms configOperationDelay.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
  EXPECT_EQ(done->view().command(), LinkFrame::kConfigOperation);
  EXPECT_EQ(done->payload(), Bytes{1});

  // Writes 2 after 1 was saved; the reload brings back 1, so a reload reads the saved copy, not
  // the live one.
  ASSERT_TRUE(Ask(d, 0x34, {2}));
  done = Ask(d, LinkFrame::kConfigOperation, {2});  // reload: the saved value is back
  ASSERT_TRUE(done);
  EXPECT_EQ(done->payload(), Bytes{2});
  EXPECT_EQ(Ask(d, 0x33)->payload(), Bytes{1});

  // A factory reset clears stored settings, so the read of 0x33 answers with an empty payload.
  done = Ask(d, LinkFrame::kConfigOperation, {3});  // factory reset: nothing stored
  ASSERT_TRUE(done);
  EXPECT_EQ(done->payload(), Bytes{3});
  EXPECT_TRUE(Ask(d, 0x33)->payload().empty());
}

TEST_F(DeviceSimulatorTest, UnknownConfigurationOperationsGoUnanswered) {
  const SimDevicePtr d = Add(Device(kAddressA));
  // An empty payload, 0 and 4 lie outside operations 1 to 3; each must get no reply within
  // kNoReply.
  for (const Bytes& payload : {Bytes{}, Bytes{0}, Bytes{4}}) {
    manager.Send(d->address(), d->port(), d->typeCode(), LinkFrame::kConfigOperation, payload);
    EXPECT_FALSE(manager.Receive(kNoReply)) << payload.size();
  }
}

TEST_F(DeviceSimulatorTest, RestartNoticeGoesToTheManagerThatLastSpoke) {
  const SimDevicePtr d = Add(Device(kAddressA, 0x2101));
  // With no manager heard yet, the simulator has nowhere to send a notice and returns false.
  EXPECT_FALSE(sim.SendRestartNotice(d->id())) << "nobody has spoken to the device yet";
  ASSERT_TRUE(Ask(d, LinkFrame::kPoll));
  ASSERT_TRUE(sim.SendRestartNotice(d->id()));
  const auto notice = manager.Receive();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->fromAddress, kAddressA);
  // The notice is a frame of the device's type with the restart command, segment 1 of 1 and no
  // payload.
  EXPECT_EQ(notice->bytes, BuildLinkFrame(0x2101, LinkFrame::kDeviceRestart, 1, 1, nullptr, 0));
}

TEST_F(DeviceSimulatorTest, DevicesSharingAPortAnswerEachForItsOwnAddress) {
  const SimDevicePtr a = Add(Device(kAddressA, 0x4101));
  // b passes a's port, so both use one socket; replies still come from each device's own address
  // and carry its own type.
  const SimDevicePtr b = Add(Device(kAddressB, 0x2101, a->port()));
  ASSERT_EQ(a->port(), b->port());
  ASSERT_TRUE(Ask(a, 0x34, {0xAA}));
  ASSERT_TRUE(Ask(b, 0x34, {0xBB}));
  for (const auto& [d, value] : {std::pair{a, 0xAA}, std::pair{b, 0xBB}}) {
    const auto reply = Ask(d, 0x33);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->fromAddress, d->address());
    EXPECT_EQ(reply->view().typeCode(), d->typeCode());
    EXPECT_EQ(reply->payload(), Bytes{std::uint8_t(value)});
  }
  EXPECT_EQ(sim.FindDevice(kAddressB, a->port()), b);
}

// Three kinds of rejected frame, each with its own counter: an address with no device, a type that
// does not match, and a CRC broken by flipping a bit in its last byte.
TEST_F(DeviceSimulatorTest, FramesNoDeviceShouldTakeAreIgnored) {
  const SimDevicePtr d = Add(Device(kAddressA, 0x4101));
  manager.Send(kAddressB, d->port(), 0x4101, LinkFrame::kPoll);  // no device on that address
  EXPECT_FALSE(manager.Receive(kNoReply));
  manager.Send(kAddressA, d->port(), 0x2101, LinkFrame::kPoll);  // another type's frame
  EXPECT_FALSE(manager.Receive(kNoReply));
  Bytes bad = BuildLinkFrame(0x4101, LinkFrame::kPoll, 1, 1, nullptr, 0);
  bad.back() ^= 1;
  manager.SendRaw(kAddressA, d->port(), bad);
  EXPECT_FALSE(manager.Receive(kNoReply));

  const SimulatorCounters c = sim.counters();
  EXPECT_EQ(c.unknownDevice, 1u);
  EXPECT_EQ(c.wrongType, 1u);
  EXPECT_EQ(c.datagramsRejected, 1u);
  // None of the three reached the device itself.
  EXPECT_EQ(d->counters().framesReceived, 0u);
}

TEST_F(DeviceSimulatorTest, WorkQueuedForARemovedDeviceIsDropped) {
  SimDeviceConfig c = Device(kAddressA);
  c.configOperationDelay = 100ms;
  const SimDevicePtr d = Add(c);
  manager.Send(d->address(), d->port(), d->typeCode(), LinkFrame::kConfigOperation, {1});
  // Wait until the device has taken the request, then remove it.
  for (int i = 0; i < 200 && d->counters().framesReceived == 0; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(sim.RemoveDevice(d->id()));
  // 200 ms is longer than the 100 ms delay, so a completion still in the queue would have arrived
  // by now.
  EXPECT_FALSE(manager.Receive(200ms));
  EXPECT_FALSE(d->attached());
  EXPECT_FALSE(sim.FindDevice(d->id()));
  // A completed save would have set savedSinceLastPoll; false shows the queued save was dropped.
  EXPECT_FALSE(d->WithState([](SimDeviceState& s) { return s.savedSinceLastPoll; })) << "the save never ran";
}

TEST_F(DeviceSimulatorTest, ADeviceAddedWhileRunningIsServedAndARemovedOneIsNot) {
  const SimDevicePtr a = Add(Device(kAddressA));
  ASSERT_TRUE(Ask(a, LinkFrame::kPoll));
  const SimDevicePtr b = Add(Device(kAddressB, 0x4101, a->port()));
  ASSERT_TRUE(Ask(b, LinkFrame::kPoll));
  ASSERT_TRUE(sim.RemoveDevice(a->id()));
  // Once a is removed, its address gets no reply, while b on the same port still answers.
  manager.Send(a->address(), a->port(), a->typeCode(), LinkFrame::kPoll);
  EXPECT_FALSE(manager.Receive(kNoReply));
  EXPECT_TRUE(Ask(b, LinkFrame::kPoll)) << "the port stays open for the other device";
}

// Counts the entries of /proc/self/fd; the directory iterator holds a descriptor of its own while
// counting, and since both counts include it, it cancels out.
std::size_t OpenDescriptors() {
  return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Thousands of devices must not cost a descriptor each: one socket per port.
TEST_F(DeviceSimulatorTest, ManyDevicesOnOnePortShareOneSocketAndAllAnswer) {
  const SimDevicePtr first = Add(Device(0x7F010001));
  // Counted after the first device has opened its port's socket, so the 1999 later adds on that
  // port must open none.
  const std::size_t descriptors = OpenDescriptors();
  constexpr int kDevices = 2000;
  for (int i = 1; i < kDevices; ++i) Add(Device(0x7F010001 + std::uint32_t(i), 0x4101, first->port()));
  EXPECT_EQ(OpenDescriptors(), descriptors);

  int answered = 0;
  constexpr int kBurst = 100;  // within what the manager's receive buffer holds
  // Sends 100 polls, then reads up to 100 replies per round; reply k must come from the k-th
  // address, so replies must also arrive in the order they were sent.
  for (int i = 0; i < kDevices; i += kBurst) {
    for (int k = i; k < i + kBurst; ++k) manager.Send(0x7F010001 + std::uint32_t(k), first->port(), 0x4101, LinkFrame::kPoll);
    for (int k = i; k < i + kBurst; ++k) {
      const auto reply = manager.Receive();
      // If a reply is missing, the round stops reading, and answered ends up short.
      if (!reply) break;
      answered += reply->view().valid() && reply->fromAddress == 0x7F010001 + std::uint32_t(k);
    }
  }
  EXPECT_EQ(answered, kDevices);
}

// Family behaviour first, then behaviour for every type, then the settings store.
TEST(SimBehaviourTableTest, AFamilysHandlerAnswersBeforeTheGeneralOnes) {
  // A type code no family answers for, so the general handlers show.
  constexpr std::uint16_t kNoFamily = 0x0F0F;
  SimBehaviourTable table = StandardSimBehaviours();
  // One override for type 0x4101 and command 0x33, one handler for command 0x40 on every type, and
  // one version handler for kNoFamily only.
  table.Register(0x4101, 0x33, [](SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(0x33, 1, 1, {0x51}); });
  table.Register(0x40, [](SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(0x40, 1, 1, {0x40}); });
  table.Register(kNoFamily, LinkFrame::kVersion,
                 [](SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(2, 1, 1, {9, 9, 9, 9}); });
  DeviceSimulator sim(std::move(table));
  // Devices are added before Start, which shows that adding works on a stopped simulator.
  const SimDevicePtr qam = sim.AddDevice(Device(kAddressA, 0x4101));
  const SimDevicePtr mux = sim.AddDevice(Device(kAddressB, kNoFamily));
  ASSERT_TRUE(qam && mux);
  ASSERT_TRUE(sim.Start());
  ManagerSocket manager;
  struct Case {
    SimDevicePtr device;
    std::uint8_t command;
    Bytes expected;
  };
  // Command 2 shows a family handler replacing even the standard version answer, while qam keeps
  // the standard reply.
  const Case cases[] = {
      {qam, 0x33, {0x51}},        // the family's own read
      {mux, 0x33, {}},            // the settings store, nothing written
      {qam, 0x40, {0x40}},        // registered for every type
      {mux, 0x40, {0x40}},
      {mux, 2, {9, 9, 9, 9}},     // a family may answer a link code its own way
      {qam, 2, {1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.command));
    const auto reply = manager.Ask(c.device->address(), c.device->port(), c.device->typeCode(), c.command);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload(), c.expected);
  }
}

TEST(DeviceSimulatorRefusalTest, AddressesOutsideLoopbackAndTakenEndpointsAreRefused) {
  DeviceSimulator sim;
  // Zero, a 10.x address, the first and last addresses of 127/8 and an address just past it are
  // all refused, with a message that names loopback.
  for (const std::uint32_t address : {0u, 0x0A000001u, 0x7F000000u, 0x7FFFFFFFu, 0x80000001u}) {
    std::string error;
    EXPECT_FALSE(sim.AddDevice(Device(address), &error)) << address;
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
  }
  std::string error;
  const SimDevicePtr first = sim.AddDevice(Device(kAddressA), &error);
  ASSERT_TRUE(first) << error;
  // The same address and port cannot be taken twice, even by another type; the count stays at 1.
  EXPECT_FALSE(sim.AddDevice(Device(kAddressA, 0x2101, first->port()), &error));
  EXPECT_NE(error.find("already has a device"), std::string::npos) << error;
  EXPECT_EQ(sim.deviceCount(), 1u);
}

TEST(DeviceSimulatorLifecycleTest, StopJoinsAndAStartAgainServesTheSameDevices) {
  DeviceSimulator sim;
  const SimDevicePtr d = sim.AddDevice(Device(kAddressA));
  ASSERT_TRUE(d);
  ManagerSocket manager;
  ASSERT_TRUE(sim.Start());
  ASSERT_TRUE(manager.Ask(d->address(), d->port(), d->typeCode(), LinkFrame::kPoll));
  sim.Stop();
  EXPECT_FALSE(sim.running());
  // While stopped, the poll gets no reply but stays queued in the socket; the next Start answers
  // it, so the socket stays bound across Stop.
  manager.Send(d->address(), d->port(), d->typeCode(), LinkFrame::kPoll);
  EXPECT_FALSE(manager.Receive(kNoReply));
  ASSERT_TRUE(sim.Start());
  EXPECT_TRUE(manager.Receive()) << "the poll waiting in the socket is answered after the restart";
}

}  // namespace
