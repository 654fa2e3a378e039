#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "../../workspace/WorkspaceTestSupport.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "model/InventoryFile.h"
#include "pages/stb/CStbKeyCtrl.h"
#include "sim/DeviceSimulator.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using V = CStbKeyCtrl;

// The STB controller on the simulator: the read chain fills keys, delays and
// the sequences of STB 1 and STB 40; a changed delay is committed through the
// whole write chain and read back.
TEST(StbEndToEnd, KeyMapIsReadCommittedAndReadBack) {
  QtTestApp();
  TempDir dir;
  DeviceSimulator sim;
  SimDeviceConfig config;
  config.name = "STB";
  config.typeCode = 0x7201;
  config.address = 0x7F000071;
  std::string error;
  const SimDevicePtr served = sim.AddDevice(config, &error);
  ASSERT_TRUE(served) << error;
  ASSERT_TRUE(sim.Start(&error)) << error;

  Inventory inventory;
  inventory.AddNode("Site");
  inventory.AddDevice("Site", {"STB", 0x7201, 0x7F000071, served->port()}, nullptr);
  ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  const DevicePtr device = workspace.inventory().FindDevicesByName("STB").at(0);
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));

  CPageHost& host = *workspace.pageHost();
  host.show();
  workspace.tree()->Select(device);
  host.setCurrentIndex(0);
  auto* page = qobject_cast<V*>(host.widget(0));
  ASSERT_NE(page, nullptr);
  auto* individual = page->controlAs<QTableWidget>(V::kIndividualList);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && individual->rowCount() == 2; }));
  EXPECT_EQ(individual->item(1, 0)->text(), "40");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kPublicCmdEdit)->text(), "Menu,Down,Ok,Exit");

  page->controlAs<QLineEdit>(V::kKeyDelayEdit)->setText("700");
  page->controlAs<QPushButton>(V::kCommitButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(prompter.notices(), QStringList{"Settings written to STB"});

  page->controlAs<QLineEdit>(V::kKeyDelayEdit)->clear();
  page->controlAs<QPushButton>(V::kReadButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && individual->rowCount() == 2; }));
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kKeyDelayEdit)->text(), "700");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
  workspace.Stop();
  sim.Stop();
}

}  // namespace
