#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "QtTestApp.h"
#include "../../workspace/WorkspaceTestSupport.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "pages/modulator/CQamBaseView.h"
#include "sim/DeviceSimulator.h"
#include "model/DeviceCatalogue.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using Q = CQamBaseView;

TEST(ModulatorEndToEnd, OperatorSetsTheFrequencyAndReadsItBack) {
  QtTestApp();
  TempDir dir;
  DeviceSimulator sim;
  SimDeviceConfig config;
  config.name = "QAM";
  config.typeCode = 0x4101;
  config.address = 0x7F000041;
  std::string error;
  const SimDevicePtr served = sim.AddDevice(config, &error);
  ASSERT_TRUE(served) << error;
  ASSERT_TRUE(sim.Start(&error)) << error;

  Inventory inventory;
  inventory.AddNode("Site");
  inventory.AddDevice("Site", {"QAM", 0x4101, 0x7F000041, served->port()}, nullptr);
  ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  const DevicePtr device = workspace.inventory().FindDevicesByName("QAM").at(0);
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));

  workspace.tree()->Select(device);
  auto* page = qobject_cast<CQamBaseView*>(CFormTemplateView::FromToken(device->link.pageWindow));
  ASSERT_NE(page, nullptr);
  const auto text = [&](int id) { return page->controlAs<QLineEdit>(id)->text(); };
  // The simulator's defaults, with the identifiers of the extended reply.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && text(Q::kFrequencyEdit) == "306.000"; }))
      << page->isBusy() << " " << text(Q::kFrequencyEdit).toStdString() << " " << served->counters().framesReceived
      << " " << served->counters().repliesSent << " " << page->metaObject()->className();
  EXPECT_EQ(text(Q::kSymbolRateEdit), "6.875");
  EXPECT_FALSE(page->control(Q::kTsIdEdit)->isHidden());

  page->controlAs<QLineEdit>(Q::kFrequencyEdit)->setText("474.25");
  page->controlAs<QPushButton>(Q::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  const auto stored = served->StoredSetting(0x34);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 43u);

  page->controlAs<QLineEdit>(Q::kFrequencyEdit)->setText("");
  page->controlAs<QPushButton>(Q::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(text(Q::kFrequencyEdit), "474.250");

  // A device that answers in the short form: the identifiers hide again.
  served->WithState([](SimDeviceState& state) { state.config.shortModulatorReply = true; });
  page->controlAs<QPushButton>(Q::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_TRUE(page->control(Q::kTsIdEdit)->isHidden());
  EXPECT_EQ(text(Q::kFrequencyEdit), "474.250");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();

  workspace.Stop();
  sim.Stop();
}

}  // namespace
