#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../../workspace/WorkspaceTestSupport.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "model/InventoryFile.h"
#include "pages/receiver/CDVBSMonitorView.h"
#include "pages/receiver/CDVBSSystemView.h"
#include "sim/DeviceSimulator.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using V = CDVBSSystemView;

// A six-tuner multiplexing receiver on the simulator: the operator changes
// tuner 6, sets it, reads it back; the signal monitor fills as it polls.
TEST(ReceiverEndToEnd, TunerChangeIsSetAndReadBackAndTheMonitorMoves) {
  QtTestApp();
  TempDir dir;
  DeviceSimulator sim;
  SimDeviceConfig config;
  config.name = "IRD";
  config.typeCode = 0x2103;
  config.address = 0x7F000051;
  std::string error;
  const SimDevicePtr served = sim.AddDevice(config, &error);
  ASSERT_TRUE(served) << error;
  ASSERT_TRUE(sim.Start(&error)) << error;

  Inventory inventory;
  inventory.AddNode("Site");
  inventory.AddDevice("Site", {"IRD", 0x2103, 0x7F000051, served->port()}, nullptr);
  ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  const DevicePtr device = workspace.inventory().FindDevicesByName("IRD").at(0);
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));

  CPageHost& host = *workspace.pageHost();
  host.show();
  workspace.tree()->Select(device);
  ASSERT_EQ(host.tabText(2), "Input Parameter");
  host.setCurrentIndex(2);
  auto* page = qobject_cast<V*>(host.widget(2));
  ASSERT_NE(page, nullptr);
  const auto text = [&](int id) { return page->controlAs<QLineEdit>(id)->text(); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && text(V::kFrequencyEdit + 5) == "11100.000"; }));
  EXPECT_EQ(page->tunerCount(), 6u);
  EXPECT_FALSE(page->control(V::kIpGroup)->isHidden());
  EXPECT_TRUE(page->control(V::kLnbEdit)->isHidden());

  page->controlAs<QLineEdit>(V::kFrequencyEdit + 5)->setText("11500");
  page->controlAs<QPushButton>(V::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  const auto stored = served->StoredSetting(0x71);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 271u);  // six tuners and the extension

  page->controlAs<QLineEdit>(V::kFrequencyEdit + 5)->clear();
  page->controlAs<QPushButton>(V::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(text(V::kFrequencyEdit + 5), "11500.000");

  ASSERT_EQ(host.tabText(1), "Signal Monitor");
  host.setCurrentIndex(1);
  auto* monitor = qobject_cast<CDVBSMonitorView*>(host.widget(1));
  ASSERT_NE(monitor, nullptr);
  const auto level = [&] { return monitor->controlAs<QLabel>(CDVBSMonitorView::kLevelText + 5)->text(); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return level().endsWith("db"); }, 5000)) << level().toStdString();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
  workspace.Stop();
  sim.Stop();
}

}  // namespace
