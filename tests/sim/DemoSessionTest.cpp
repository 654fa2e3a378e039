/*
 * Starts two demo sessions side by side and checks the first one. Its inventory file sits in its
 * own fresh data folder and loads with every demo device. Its simulator serves exactly the devices
 * marked as served. Destroying the session removes the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/DemoSession.h"
#include "model/InventoryFile.h"

namespace {

TEST(DemoSession, ServesTheDemoInventoryFromAFreshDataDirectory) {
  std::string error;
  auto first = StartDemo(&error);
  ASSERT_TRUE(first) << error;
  // A second demo beside the first still starts (on another port).
  auto second = StartDemo(&error);
  ASSERT_TRUE(second) << error;
  EXPECT_NE(first->dataDir(), second->dataDir());

  // Copied before the reset, so the path can still be checked once the session is gone.
  const std::string dataDir = first->dataDir();
  EXPECT_EQ(std::filesystem::path(first->inventoryPath()), std::filesystem::path(dataDir) / "devinfo.db");
  Inventory inventory;
  ASSERT_TRUE(LoadInventory(inventory, first->inventoryPath(), nullptr).opened);
  ASSERT_EQ(inventory.devices().size(), first->devices().size());

  std::size_t served = 0;
  for (const auto& d : first->devices()) {
    const bool found = first->simulator().FindDevice(d.ipAddress, d.port) != nullptr;
    EXPECT_EQ(found, d.served) << d.deviceName;
    // served counts the devices marked served; the simulator must hold exactly that many, no more.
    served += d.served;
  }
  EXPECT_EQ(first->simulator().deviceCount(), served);
  EXPECT_TRUE(first->simulator().running());
  // The two sessions' first devices are on different ports, so concurrent demos do not collide.
  EXPECT_NE(first->devices()[0].port, second->devices()[0].port);

  first.reset();
  EXPECT_FALSE(std::filesystem::exists(dataDir));
}

}  // namespace
