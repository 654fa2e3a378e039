#include <gtest/gtest.h>

#include "SimManagerSocket.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimStandardBehaviours.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kMuxType = 0x2101;
constexpr std::uint8_t kReadChannel = 0x40;
constexpr std::uint8_t kWriteChannel = 0x41;
constexpr std::uint8_t kFactoryReset = 3;

// A family whose channel records are read with the channel number as request
// bytes and written with it as the write's prefix.
SimBehaviourTable TableWithChannelRecords() {
  SimBehaviourTable table = StandardSimBehaviours();
  for (std::uint8_t channel : {1, 2})
    table.RegisterRecord(kMuxType, {.readCode = kReadChannel,
                                    .writeCode = kWriteChannel,
                                    .request = {channel},
                                    .writePrefix = {channel},
                                    .defaults = {0xD0, channel}});
  return table;
}

class SimRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDeviceConfig config;
    config.name = "mux";
    config.typeCode = kMuxType;
    config.address = 0x7F000B01;
    config.configOperationDelay = 20ms;
    device = sim.AddDevice(config);
    ASSERT_TRUE(device);
    ASSERT_TRUE(sim.Start());
  }
  std::optional<Bytes> Ask(std::uint8_t command, const Bytes& payload) {
    const auto reply = manager.Ask(device->address(), device->port(), kMuxType, command, payload);
    if (!reply) return std::nullopt;
    EXPECT_EQ(reply->view().command(), command);
    const auto p = reply->view().payload();
    return Bytes(p.begin(), p.end());
  }

  DeviceSimulator sim{TableWithChannelRecords()};
  SimDevicePtr device;
  ManagerSocket manager;
};

// A read that names its record with request bytes is a read: it once went to
// the settings store as a write of those bytes, answered with an empty payload.
TEST_F(SimRecordTest, ReadsCarryingRequestBytesAnswerTheirRecord) {
  EXPECT_EQ(Ask(kReadChannel, {1}), (Bytes{0xD0, 1}));
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xD0, 2}));
  EXPECT_FALSE(device->StoredSetting(kReadChannel));
  // A channel the device does not have: no answer, nothing stored.
  manager.Send(device->address(), device->port(), kMuxType, kReadChannel, {9});
  EXPECT_FALSE(manager.Receive(150ms));
  EXPECT_EQ(device->WithState([](SimDeviceState& s) { return s.settings.size(); }), 0u);
}

TEST_F(SimRecordTest, AWriteChangesOnlyItsRecordAndAFactoryResetRestoresTheDefaults) {
  EXPECT_EQ(Ask(kWriteChannel, {2, 0xAB, 0xCD}), Bytes{});
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(Ask(kReadChannel, {1}), (Bytes{0xD0, 1}));

  EXPECT_EQ(Ask(LinkFrame::kConfigOperation, {kFactoryReset}), Bytes{kFactoryReset});
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xD0, 2}));
}

TEST(SimRecords, AFamilysRecordsAreListedByType) {
  const SimBehaviourTable table = TableWithChannelRecords();
  ASSERT_EQ(table.Records(kMuxType).size(), 2u);
  EXPECT_EQ(table.Records(kMuxType)[1].request, Bytes{2});
  EXPECT_TRUE(table.Records(0x1101).empty());
  // The modulator family declares its settings record with its defaults.
  const SimBehaviourTable standard = StandardSimBehaviours();
  const auto modulator = standard.Records(0x4101);
  ASSERT_EQ(modulator.size(), 1u);
  EXPECT_EQ(modulator[0].readCode, 0x33);
  EXPECT_EQ(modulator[0].defaults.size(), 43u);
}

}  // namespace
