/*
 * Tests the in-memory Inventory. Nodes are unique by exact, case-sensitive name, and AddDevice
 * checks both the node and the type code. An address conflict warns once for each other device at
 * that address, yet the device is still added. Listeners get add, change and remove calls in
 * order; Recorder turns each of those calls into one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Inventory.h"

namespace {

struct Recorder : InventoryListener {
  std::vector<std::string> calls;
  void DeviceAdded(const DevicePtr& d) override { calls.push_back("add " + d->deviceName); }
  void DeviceRemoved(const DevicePtr& d) override { calls.push_back("remove " + d->deviceName); }
  void DeviceChanged(const DevicePtr& d) override { calls.push_back("change " + d->deviceName); }
};

TEST(Inventory, AddNodeKeepsOneNodePerExactName) {
  Inventory inv;
  EXPECT_TRUE(inv.AddNode("North").second);
  EXPECT_FALSE(inv.AddNode("North").second);
  EXPECT_TRUE(inv.AddNode("north").second);
  EXPECT_EQ(inv.nodes().size(), 2u);
}

TEST(Inventory, AddDeviceRefusesUnknownTypesAndMissingNodes) {
  Inventory inv;
  inv.AddNode("North");
  // An unknown type code and a node that does not exist both make AddDevice return nullptr and add
  // nothing.
  EXPECT_EQ(inv.AddDevice("North", {"x", 0xBEEF, 1, 2009}, nullptr), nullptr);
  EXPECT_EQ(inv.AddDevice("South", {"x", 0x1101, 1, 2009}, nullptr), nullptr);
  const auto d = inv.AddDevice("North", {"enc", 0x1101, 0x0A000001, 2009}, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodeName, "North");
  // A new device starts with liveness 0.
  EXPECT_EQ(d->liveness, 0);
  EXPECT_EQ(inv.devices().size(), 1u);
}

TEST(Inventory, IpConflictsWarnForEveryOtherDeviceAndStillAdd) {
  Inventory inv;
  auto node = inv.AddNode("N").first;
  inv.AddDevice(node, {"a", 0x1101, 0x0A000001, 1}, nullptr);
  inv.AddDevice(node, {"b", 0x1101, 0x0A000001, 2}, nullptr);
  std::vector<std::string> warnings;
  auto warn = [&](const std::string& t) { warnings.push_back(t); };
  const auto c = inv.AddDevice(node, {"c", 0x1101, 0x0A000001, 3}, warn);
  ASSERT_NE(c, nullptr);
  // One warning for each device already at the address, in the order those devices were added.
  EXPECT_EQ(warnings, (std::vector<std::string>{"c IP Conflict With Other Device,\nName:a",
                                                "c IP Conflict With Other Device,\nName:b"}));
  // Editing warns about the others, not about the device itself.
  warnings.clear();
  inv.EditDevice(c, {"c2", 0x1101, 0x0A000001, 3}, warn);
  // Editing c keeps its address, so the warnings name a and b but not c itself.
  EXPECT_EQ(warnings.size(), 2u);
  warnings.clear();
  inv.EditDevice(c, {"c2", 0x1101, 0x0A000009, 3}, warn);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(c->ipAddress, 0x0A000009u);
}

TEST(Inventory, ListenersSeeChangesInOrderAndRenameReachesDevices) {
  Inventory inv;
  Recorder rec;
  inv.AddListener(&rec);
  auto node = inv.AddNode("N").first;
  auto a = inv.AddDevice(node, {"a", 0x1101, 1, 1}, nullptr);
  auto b = inv.AddDevice(node, {"b", 0x4101, 2, 1}, nullptr);
  inv.EditDevice(a, {"a", 0x4102, 1, 1}, nullptr);
  // RemoveNode refuses a node that still has devices, and no listener call is made.
  EXPECT_FALSE(inv.RemoveNode(node));  // still has devices
  inv.RenameNode(node, "M");
  EXPECT_EQ(b->nodeName, "M");
  EXPECT_EQ(inv.FindNode("M"), node);
  EXPECT_EQ(inv.FindNode("N"), nullptr);
  inv.RemoveDevice(a);
  inv.Clear();
  // Renaming a node produces no listener call, and Clear reports the remaining device b as
  // removed.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"add a", "add b", "change a", "remove a", "remove b"}));
  EXPECT_TRUE(inv.devices().empty());
  EXPECT_TRUE(inv.nodes().empty());
}

}  // namespace
