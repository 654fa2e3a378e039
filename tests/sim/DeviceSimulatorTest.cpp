#include "sim/DeviceSimulator.h"

#include <gtest/gtest.h>

#include "SimManagerSocket.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kAddressA = 0x7F000A01;  // 127.0.10.1
constexpr std::uint32_t kAddressB = 0x7F000A02;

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
  SimDevicePtr Add(const SimDeviceConfig& config) {
    std::string error;
    SimDevicePtr d = sim.AddDevice(config, &error);
    EXPECT_TRUE(d) << error;
    return d;
  }
  void SetUp() override { ASSERT_TRUE(sim.Start()); }

  DeviceSimulator sim;
  ManagerSocket manager;
};

TEST_F(DeviceSimulatorTest, PollIsAnsweredFromTheDevicesAddressWithItsTypeAndAValidCrc) {
  const SimDevicePtr d = Add(Device(kAddressA, 0x1101));
  const auto reply = manager.Ask(kAddressA, d->port(), 0x1101, LinkFrame::kPoll);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->fromAddress, kAddressA);
  EXPECT_EQ(reply->fromPort, d->port());
  // The whole reply: type 0x1101, segment 1 of 1, code 1, no payload, CRC.
  EXPECT_EQ(reply->bytes, BuildLinkFrame(0x1101, LinkFrame::kPoll, 1, 1, nullptr, 0));
}

}  // namespace
