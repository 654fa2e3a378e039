#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "sim/DemoHeadEnd.h"
#include "model/DeviceCatalogue.h"

namespace {

TEST(DemoHeadEnd, IsAVariedLoopbackHeadEndWithOneSilentDevice) {
  const auto devices = DemoHeadEndDevices(2009);
  std::set<std::string> nodes;
  std::set<std::uint16_t> types;
  std::set<std::uint32_t> addresses;
  int silent = 0;
  for (const auto& d : devices) {
    nodes.insert(d.nodeName);
    types.insert(d.typeCode);
    addresses.insert(d.ipAddress);
    EXPECT_TRUE(FindDeviceType(d.typeCode)) << d.deviceName;
    EXPECT_EQ(d.ipAddress >> 24, 127u) << d.deviceName;
    EXPECT_EQ(d.port, 2009);
    if (!d.served) ++silent;
  }
  EXPECT_GE(devices.size(), 12u);
  EXPECT_GE(nodes.size(), 2u);
  EXPECT_GE(types.size(), 10u);
  EXPECT_EQ(addresses.size(), devices.size());
  EXPECT_EQ(silent, 1);
}

TEST(DemoHeadEnd, HoldsEachTypeOnceBesidesItsDeliberateSeconds) {
  // A family adds a device only for a type the demo lacks, except where a
  // second device shows another form: the offline encoder beside a served one,
  // a DVB-T2 transmitter beside a DVB-T one, and both IP-ASI gateway forms.
  const std::set<std::uint16_t> seconds = {0x1101, 0x4106, 0x5104};
  std::map<std::uint16_t, int> count;
  for (const auto& d : DemoHeadEndDevices(2009)) ++count[d.typeCode];
  for (const auto& [type, n] : count) EXPECT_EQ(n, seconds.count(type) ? 2 : 1) << std::hex << type;
}

TEST(DemoHeadEnd, ItsRowsGiveTheSimulatedDevicesTheirAnswers) {
  const auto devices = DemoHeadEndDevices(2009);
  std::set<std::array<std::uint8_t, 4>> versions;
  for (const auto& d : devices) {
    const SimDeviceConfig config = DemoSimConfig(d);
    EXPECT_EQ(config.typeCode, d.typeCode);
    EXPECT_EQ(config.address, d.ipAddress);
    EXPECT_EQ(config.port, 2009);
    EXPECT_EQ(config.identificationCode, d.identificationCode);
    versions.insert(config.version);
  }
  EXPECT_GE(versions.size(), 5u);
  // The multiplexing QAM modulator, whose tabs bind two pages, is there.
  EXPECT_TRUE(std::any_of(devices.begin(), devices.end(), [](const DemoDevice& d) { return d.typeCode == 0x4111; }));
}

TEST(DemoHeadEnd, InventoryHoldsEveryDeviceUnderItsNode) {
  const auto devices = DemoHeadEndDevices(4000);
  Inventory inventory;
  BuildDemoInventory(inventory, devices);
  ASSERT_EQ(inventory.devices().size(), devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const auto& d = inventory.devices()[i];
    EXPECT_EQ(d->deviceName, devices[i].deviceName);
    EXPECT_EQ(d->port, 4000);
    EXPECT_EQ(inventory.NodeOf(d)->name, devices[i].nodeName);
  }
}

}  // namespace
