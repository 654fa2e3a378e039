/*
 * Drives QAM modulator pages end to end through a real workspace. The first test serves one device
 * from the simulator and lists it in a saved inventory file. It checks that the page shows the
 * simulator's defaults, writes an edited frequency and reads it back. It then switches the
 * simulator to the short reply and checks that the identifier fields hide. The second test uses
 * the demo head-end and checks that a bound but hidden modulator tab sends nothing until it is
 * opened, then fills. Every read and write finishes asynchronously, so each step waits on the
 * page's busy flag through ProcessEventsUntil.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "QtTestApp.h"
#include "../../workspace/WorkspaceTestSupport.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "pages/framework/InputBlocker.h"
#include "pages/modulator/CQamBaseView.h"
#include "pages/modulator/CmuxQAM.h"
#include "sim/DemoSession.h"
#include "sim/DeviceSimulator.h"
#include "model/DeviceCatalogue.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using Q = CQamBaseView;

// Scans every row of the alarm list for one whose device name and alarm text both match, returning
// at the first hit; an empty list gives false.
bool HasEvent(const CDevAlarmListView& list, const DevicePtr& device, const QString& text) {
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.item(row, CDevAlarmListView::kDeviceName)->text() == QString::fromStdString(device->deviceName) &&
        list.item(row, CDevAlarmListView::kAlarmInfo)->text() == text)
      return true;
  return false;
}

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
  // The entry repeats the served device's type code and address and takes the port the simulator
  // opened, so the workspace links to exactly that device.
  inventory.AddDevice("Site", {"QAM", 0x4101, 0x7F000041, served->port()}, nullptr);
  // The inventory must be on disk as devinfo.db before the workspace starts in that directory.
  ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  const DevicePtr device = workspace.inventory().FindDevicesByName("QAM").at(0);
  // One poll starts the link traffic; the wait below then holds until the device reports online,
  // before any page is opened.
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));

  workspace.pageHost()->show();
  workspace.tree()->Select(device);
  // The page is reached through the window token the device's link holds; a null result means the
  // selected page is not a CQamBaseView.
  auto* page = qobject_cast<CQamBaseView*>(CFormTemplateView::FromToken(device->link.pageWindow));
  ASSERT_NE(page, nullptr);
  const auto text = [&](int id) { return page->controlAs<QLineEdit>(id)->text(); };
  // The simulator's defaults, with the identifiers of the extended reply.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && text(Q::kFrequencyEdit) == "306.000"; }))
      << page->isBusy() << " " << text(Q::kFrequencyEdit).toStdString() << " " << served->counters().framesReceived
      << " " << served->counters().repliesSent << " " << page->metaObject()->className();
  EXPECT_EQ(text(Q::kSymbolRateEdit), "6.875");
  // The extended reply carries the identifiers, so the TS ID edit is visible at first.
  EXPECT_FALSE(page->control(Q::kTsIdEdit)->isHidden());

  page->controlAs<QLineEdit>(Q::kFrequencyEdit)->setText("474.25");
  page->controlAs<QPushButton>(Q::kSetButton)->click();
  // Set only queues the write: the page is busy right after the click, and the test waits for it
  // to clear before checking the device.
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  // The simulator keeps the last accepted write for this setting; its size must be 43 bytes.
  const auto stored = served->StoredSetting(0x34);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 43u);

  // The field is emptied first, so the value seen after Get can only come from the device. Typed
  // as 474.25, it comes back formatted as 474.250.
  page->controlAs<QLineEdit>(Q::kFrequencyEdit)->setText("");
  page->controlAs<QPushButton>(Q::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(text(Q::kFrequencyEdit), "474.250");

  // A device that answers in the short form: the identifiers hide again.
  served->WithState([](SimDeviceState& state) { state.config.shortModulatorReply = true; });
  // From this read on, the simulator answers in the short form.
  page->controlAs<QPushButton>(Q::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_TRUE(page->control(Q::kTsIdEdit)->isHidden());
  // The short reply still carries the frequency, so the value written earlier survives.
  EXPECT_EQ(text(Q::kFrequencyEdit), "474.250");
  // Any prompt raised during the whole exchange fails the test and is listed.
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();

  // The workspace is stopped before the simulator it talks to.
  workspace.Stop();
  sim.Stop();
}

// On the demo head-end the multiplexing QAM modulator shows its "Multiplex"
// tab first; its "Modulator" tab is bound but hidden and must stay quiet
// until the operator opens it.
TEST(ModulatorEndToEnd, OnTheDemoAHiddenModulatorTabBlocksNothingAndFillsWhenOpened) {
  QtTestApp();
  std::string error;
  const auto demo = StartDemo(&error);
  ASSERT_TRUE(demo) << error;
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(demo->dataDir()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  CPageHost& host = *workspace.pageHost();
  host.show();
  DevicePtr device;
  for (const DevicePtr& d : workspace.inventory().devices())
    if (d->typeCode == 0x4111) device = d;
  ASSERT_TRUE(device) << "the demo head-end has no multiplexing QAM modulator";
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));

  workspace.tree()->Select(device);
  // The multiplexing modulator gets at least two tabs, with the modulator page at index 1 behind
  // the first.
  ASSERT_GE(host.count(), 2);
  EXPECT_EQ(host.tabText(1), "Modulator");
  auto* modulator = qobject_cast<CmuxQAM*>(host.widget(1));
  ASSERT_NE(modulator, nullptr);
  EXPECT_EQ(modulator->boundDevice(), device);
  // The predicate never holds, so this just runs events for 300 ms, giving any stray read time to
  // start before the quiet checks below.
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_FALSE(modulator->isBusy());
  EXPECT_FALSE(CFormTemplateView::AnyPageWaiting());
  EXPECT_FALSE(InputBlocker::Active());
  EXPECT_EQ(device->busy, 0);
  // No read has happened yet, so the frequency field is still empty.
  EXPECT_TRUE(modulator->controlAs<QLineEdit>(CmuxQAM::kFrequencyEdit)->text().isEmpty());

  // Opening the tab is what starts the first read.
  host.setCurrentIndex(1);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return !modulator->isBusy() && modulator->controlAs<QLineEdit>(CmuxQAM::kFrequencyEdit)->text() == "306.000";
  }));
  EXPECT_EQ(modulator->controlAs<QLineEdit>(CmuxQAM::kSymbolRateEdit)->text(), "6.875");
  EXPECT_EQ(device->busy, 0);
  // The deferred read must not have timed out and raised an alarm.
  EXPECT_FALSE(HasEvent(*workspace.alarmList(), device, "Operation timeout"));
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
  workspace.Stop();
}

}  // namespace
