#include <gtest/gtest.h>

#include <set>

#include "SimManagerSocket.h"
#include "sim/DeviceSimulator.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kAddress = 0x7F000B01;  // 127.0.11.1
// Every check for silence waits this long. A reply that is slower than this counts as missing.
constexpr auto kNoReply = 150ms;

class SimFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDeviceConfig c;
    c.name = "faulty";
    c.typeCode = 0x4101;
    c.address = kAddress;
    std::string error;
    device = sim.AddDevice(c, &error);
    ASSERT_TRUE(device) << error;
    ASSERT_TRUE(sim.Start());
  }
  void Send(std::uint8_t command, const Bytes& payload = {}, std::uint8_t segment = 1, std::uint8_t count = 1) {
    // The type code is fixed at the one SetUp gives the device.
    manager.Send(kAddress, device->port(), 0x4101, command, payload, segment, count);
  }
  bool Answered(std::uint8_t command = LinkFrame::kPoll) {
    Send(command);
    return manager.Receive(kNoReply).has_value();
  }
  // Sends import frames with segments 1..n in one burst and returns the
  // segments whose acknowledgements came back: the acknowledgement echoes the
  // segment, so the set shows which replies were dropped.
  std::set<int> AcknowledgedOf(int n) {
    // All n frames go out before anything is read, so the replies queue in the socket. The read
    // loop ends at the first 150 ms gap.
    for (int s = 1; s <= n; ++s) Send(LinkFrame::kTransferImport, Bytes(8, std::uint8_t(s)), std::uint8_t(s), std::uint8_t(n));
    std::set<int> acked;
    while (const auto r = manager.Receive(kNoReply)) acked.insert(r->view().segmentNumber());
    return acked;
  }

  DeviceSimulator sim;
  SimDevicePtr device;
  ManagerSocket manager;
};

TEST_F(SimFaultsTest, DroppedRepliesFollowTheSeedAndTheFraction) {
  struct Case {
    double fraction;
    int minAcked, maxAcked;
  };
  // With a fraction of 0.0 all 200 acknowledgements come back, with 1.0 none, and with 0.5 between
  // 70 and 130.
  const Case cases[] = {{0.0, 200, 200}, {0.5, 70, 130}, {1.0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    // The fields, by their use in these tests, are drop fraction, delay, corruption and seed.
    device->SetFaults({c.fraction, 0ms, false, 42});
    const auto first = AcknowledgedOf(200);
    EXPECT_GE(int(first.size()), c.minAcked);
    EXPECT_LE(int(first.size()), c.maxAcked);
    // Setting the same seed again restarts its sequence, so the second burst loses the same
    // segments.
    device->SetFaults({c.fraction, 0ms, false, 42});
    EXPECT_EQ(AcknowledgedOf(200), first) << "the same seed drops the same replies";
  }
  device->SetFaults({0.5, 0ms, false, 43});
  const auto other = AcknowledgedOf(200);
  device->SetFaults({0.5, 0ms, false, 42});
  // The 0.5 burst with seed 42 was already run inside the loop above, so this compares two seeds
  // at the same fraction.
  EXPECT_NE(AcknowledgedOf(200), other) << "another seed, another pattern";
  // Dropped replies were still acted on: the device took every frame.
  EXPECT_EQ(device->counters().framesReceived, 1600u);
  // Eight bursts of 200 make 1600 frames, and each reply was either sent or dropped.
  EXPECT_EQ(device->counters().repliesSent + device->counters().repliesDropped, 1600u);
}

TEST_F(SimFaultsTest, DelayHoldsEveryReplyBack) {
  device->SetFaults({0.0, 120ms, false, 1});
  const auto started = std::chrono::steady_clock::now();
  Send(LinkFrame::kPoll);
  // Nothing arrives within the first 60 ms; the next Receive then waits up to its default 2 s.
  EXPECT_FALSE(manager.Receive(60ms)) << "not before its time";
  const auto reply = manager.Receive();
  ASSERT_TRUE(reply);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 120ms);
  EXPECT_TRUE(reply->view().valid());
}

TEST_F(SimFaultsTest, CorruptedRepliesFailTheCrcButKeepTheirFrame) {
  device->SetFaults({0.0, 0ms, true, 1});
  Send(LinkFrame::kVersion);
  const auto reply = manager.Receive();
  ASSERT_TRUE(reply);
  EXPECT_FALSE(AcceptReceivedDatagram(reply->bytes.data(), reply->bytes.size()));
  // The four payload bytes are the version the simulated device answers with.
  const Bytes good = BuildLinkFrame(0x4101, LinkFrame::kVersion, 1, 1, Bytes{1, 0, 1, 0}.data(), 4);
  ASSERT_EQ(reply->bytes.size(), good.size());
  // Everything except the final four bytes matches a good reply, so the corruption is confined to
  // that tail.
  EXPECT_TRUE(std::equal(good.begin(), good.end() - 4, reply->bytes.begin()));
  EXPECT_EQ(device->counters().repliesCorrupted, 1u);
}

TEST_F(SimFaultsTest, DuplicatedRepliesLeaveTwiceAndFollowTheFraction) {
  SimFaults twice;
  twice.duplicateFraction = 1.0;
  device->SetFaults(twice);
  Send(LinkFrame::kVersion);
  const auto first = manager.Receive();
  const auto second = manager.Receive();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->bytes, second->bytes);
  // A fraction of 1.0 gives exactly two copies, never a third.
  EXPECT_FALSE(manager.Receive(kNoReply));

  SimFaults half;
  half.duplicateFraction = 0.5;
  half.seed = 9;
  device->SetFaults(half);
  for (int s = 1; s <= 100; ++s) Send(LinkFrame::kTransferImport, Bytes(4), std::uint8_t(s), 100);
  int datagrams = 0;
  while (manager.Receive(kNoReply)) ++datagrams;
  EXPECT_GT(datagrams, 120);
  EXPECT_LT(datagrams, 180);
  // The counter holds the one duplicate from the first part plus every extra datagram here. For
  // example, 150 datagrams give 1 + 50 = 51.
  EXPECT_EQ(device->counters().repliesDuplicated, 1u + std::uint64_t(datagrams - 100));
}

// Every genuine reply still arrives, unchanged; around them the hostile
// device sends each kind of misleading datagram, in the same way for the same seed.
TEST_F(SimFaultsTest, HostileDeviceSurroundsEveryGenuineReplyWithLies) {
  // Four bursts of 50 cover segments 1..200. Each burst is drained before the next is sent, so the
  // socket never has to hold all the replies at once.
  const auto exchange = [&](std::uint64_t seed) {
    SimFaults hostile;
    hostile.hostile = true;
    hostile.seed = seed;
    device->SetFaults(hostile);
    std::vector<Bytes> received;
    // In bursts the manager's receive buffer holds.
    for (int burst = 0; burst < 4; ++burst) {
      for (int s = 1; s <= 50; ++s) Send(LinkFrame::kTransferImport, Bytes(4), std::uint8_t(burst * 50 + s), 200);
      while (const auto r = manager.Receive(kNoReply)) received.push_back(r->bytes);
    }
    return received;
  };
  const auto received = exchange(5);
  std::set<int> genuine;
  int shortDatagrams = 0, otherType = 0, lyingLength = 0, stray = 0, repeats = 0;
  for (const auto& d : received) {
    const auto accepted = AcceptReceivedDatagram(d.data(), d.size());
    if (!accepted) {
      // Among the datagrams that fail acceptance, only those of 7 to 10 bytes are counted, as
      // short ones.
      shortDatagrams += d.size() >= 7 && d.size() <= 10;
      continue;
    }
    const ReplyView view(d.data(), *accepted);
    if (view.typeCode() != 0x4101) {
      ++otherType;
    } else if (view.command() != LinkFrame::kTransferImport) {
      ++stray;
    } else if (view.declaredLength() != view.size() || d.size() != 11) {
      ++lyingLength;
    } else if (!genuine.insert(view.segmentNumber()).second) {
      ++repeats;  // an exact copy or the previous reply again
    }
  }
  EXPECT_EQ(genuine.size(), 200u) << "every acknowledgement arrives";
  EXPECT_GT(shortDatagrams, 0);
  EXPECT_GT(otherType, 0);
  EXPECT_GT(stray, 0);
  EXPECT_GT(repeats, 0);
  // The acknowledgement has no payload, so every lie about its length claims more.
  EXPECT_GT(lyingLength, 0);
  // The same device and socket are reused, so the second run must reproduce the whole datagram
  // sequence byte for byte.
  EXPECT_EQ(exchange(5), received) << "the same seed tells the same lies";
}

TEST_F(SimFaultsTest, ASilentDeviceIgnoresRequestsUntilItSpeaksAgain) {
  device->SetSilent(true);
  EXPECT_FALSE(Answered());
  Send(0x34, {7});  // a write while silent is not stored
  EXPECT_FALSE(manager.Receive(kNoReply));
  EXPECT_FALSE(device->StoredSetting(0x34));
  // The two ignored frames are the poll and the write.
  EXPECT_EQ(device->counters().framesIgnored, 2u);
  device->SetSilent(false);
  EXPECT_TRUE(Answered());
}

TEST_F(SimFaultsTest, SilentAfterAnswersThatManyFramesThenNothing) {
  device->SilentAfter(2);
  EXPECT_TRUE(Answered());
  EXPECT_TRUE(Answered());
  EXPECT_FALSE(Answered());
  EXPECT_FALSE(Answered());
  EXPECT_TRUE(device->silent());
  device->SetSilent(false);
  EXPECT_TRUE(Answered());
  // A second answer after coming back shows the countdown of two was cleared, not merely
  // restarted.
  EXPECT_TRUE(Answered()) << "coming back clears the countdown";
}

TEST_F(SimFaultsTest, FaultsForAllReachPresentAndLaterDevices) {
  // A drop fraction of 1.0 silences replies from the existing device and also from the one added
  // after this call.
  sim.SetFaultsForAll({1.0, 0ms, false, 1});
  SimDeviceConfig c;
  c.typeCode = 0x2101;
  c.address = kAddress + 1;
  c.port = device->port();
  const SimDevicePtr later = sim.AddDevice(c);
  ASSERT_TRUE(later);
  EXPECT_FALSE(Answered());
  manager.Send(later->address(), later->port(), later->typeCode(), LinkFrame::kPoll);
  EXPECT_FALSE(manager.Receive(kNoReply));
  // Default faults drop nothing, as the final Answered shows once silence is lifted.
  sim.SetFaultsForAll({});
  sim.SetSilentForAll(true);
  EXPECT_FALSE(Answered());
  EXPECT_TRUE(later->silent());
  sim.SetSilentForAll(false);
  EXPECT_TRUE(Answered());
}

}  // namespace
