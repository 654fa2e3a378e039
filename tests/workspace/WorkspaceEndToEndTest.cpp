/*
 * Runs a whole workspace against a device simulator, where two simulated devices answer on one
 * shared port and a third inventory entry has no simulated counterpart. The test checks tree
 * icons, alarm rows, the alarm log file, the version and code rows, page binding and the reload
 * command. The inventory is saved as devinfo.db in a temp folder before Workspace::Start, so the
 * workspace loads it as its default file. Polls are driven by calling engine().Poll() directly
 * instead of waiting for a timer, and ProcessEventsUntil then waits for the queued UI updates each
 * poll leads to.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"
#include "link/LinkEngine.h"
#include "sim/DeviceSimulator.h"
#include "pages/framework/CFormTemplateView.h"
#include "model/DeviceCatalogue.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// True when any alarm row has exactly this device name and alarm text; every row is scanned, so an
// event logged twice still counts as one match.
bool HasEvent(const CDevAlarmListView& list, const QString& name, const QString& text) {
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.item(row, CDevAlarmListView::kDeviceName)->text() == name &&
        list.item(row, CDevAlarmListView::kAlarmInfo)->text() == text)
      return true;
  return false;
}

TEST(WorkspaceEndToEnd, DevicesServedByTheSimulatorComeOnlineAndASilentOneGoesOffline) {
  QtTestApp();
  TempDir dir;
  DeviceSimulator sim;
  SimDeviceConfig mod;
  mod.name = "Mod";
  mod.typeCode = 0x4101;
  mod.address = 0x7F000033;
  mod.identificationCode = {0x12, 0x34};
  mod.version = {0x01, 0x05, 0x02, 0x10};
  std::string error;
  const SimDevicePtr served = sim.AddDevice(mod, &error);
  ASSERT_TRUE(served) << error;
  // Enc is given Mod's port, so both are served on one port, and every inventory entry below, Gone
  // included, uses that same port.
  const std::uint16_t port = served->port();
  SimDeviceConfig enc;
  enc.name = "Enc";
  enc.typeCode = 0x1101;
  enc.address = 0x7F000034;
  enc.port = port;
  ASSERT_TRUE(sim.AddDevice(enc, &error)) << error;
  ASSERT_TRUE(sim.Start(&error)) << error;

  Inventory inventory;
  inventory.AddNode("Site");
  inventory.AddDevice("Site", {"Mod", 0x4101, 0x7F000033, port}, nullptr);
  inventory.AddDevice("Site", {"Enc", 0x1101, 0x7F000034, port}, nullptr);
  inventory.AddDevice("Site", {"Gone", 0x1101, 0x7F000035, port}, nullptr);  // nobody answers
  ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));

  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  // at(0) throws when no device has that name, so a missing inventory entry stops the test instead
  // of yielding a null device.
  const auto find = [&](const char* name) { return workspace.inventory().FindDevicesByName(name).at(0); };
  const DevicePtr modDevice = find("Mod"), encDevice = find("Enc"), gone = find("Gone");
  CDevTreeView& tree = *workspace.tree();
  CDevAlarmListView& alarms = *workspace.alarmList();
  // Before any poll each device shows the offline icon for its type; the online icon waited for
  // below is the type's catalogue position plus one.
  const int offlineIcon = TreeIconIndex(TreeItemKind::kDevice, 0x4101, false);
  EXPECT_EQ(tree.DeviceIconIndex(modDevice->id), offlineIcon);

  workspace.engine().Poll();  // the poll timer's tick
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return tree.DeviceIconIndex(modDevice->id) == FindDeviceType(0x4101).position + 1 &&
           tree.DeviceIconIndex(encDevice->id) == FindDeviceType(0x1101).position + 1 &&
           HasEvent(alarms, "Mod", "Device is online");
  }));
  // A silent device has the first poll period to answer; the next tick reports it.
  EXPECT_FALSE(HasEvent(alarms, "Gone", "Device is offline"));
  workspace.engine().Poll();
  ASSERT_TRUE(ProcessEventsUntil([&] { return HasEvent(alarms, "Gone", "Device is offline"); }));
  EXPECT_FALSE(HasEvent(alarms, "Mod", "Device is offline"));
  EXPECT_EQ(tree.DeviceIconIndex(gone->id), offlineIcon);
  EXPECT_FALSE(HasEvent(alarms, "Gone", "Device is online"));
  const auto logBytes = ReadBytes(dir.File("alarmlog.txt"));
  EXPECT_NE(std::string(logBytes.begin(), logBytes.end()).find("Gone   127.0.0.53   Device is offline   "),
            std::string::npos);

  // Selecting asks for the versions; the next poll reply brings the code.
  CDevInfoListView& info = *workspace.infoList();
  workspace.pageHost()->show();  // the page the operator looks at
  tree.Select(modDevice);
  // The simulator's version bytes 01 05 02 10 become software 1.05 from the first two bytes and
  // hardware 2.10 from the last two.
  ASSERT_TRUE(ProcessEventsUntil([&] { return info.Information(CDevInfoListView::kSoftwareVersion) == "1.05"; }));
  EXPECT_EQ(info.Information(CDevInfoListView::kHardwareVersion), "2.10");
  workspace.engine().Poll();
  // The identification bytes 12 34 only arrive with a poll reply and are shown last byte first as
  // 3412.
  ASSERT_TRUE(ProcessEventsUntil([&] { return info.Information(CDevInfoListView::kCode) == "3412"; }));

  // Selecting showed the device's pages; the first one receives its replies.
  ASSERT_GT(workspace.pageHost()->count(), 0);
  // pageWindow holds a token rather than a pointer; FromToken turns it back into the page, which
  // must be bound to the selected device.
  CFormTemplateView* page = CFormTemplateView::FromToken(modDevice->link.pageWindow);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->boundDevice(), modDevice);

  // Reload asks first; Cancel sends nothing, OK puts the page in its busy
  // state and the device's completion reply ends it.
  workspace.RunConfigOperation(2);
  // No answer is scripted yet, so this first request only records the confirmation, and processing
  // events afterwards proves the page never went busy.
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.prompts()[0].text, "Re-load settings form flash will clear all un-saved settings, continue ?");
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->isBusy());
  prompter.AnswerConfirm(true);
  workspace.RunConfigOperation(2);
  // Busy is awaited first and its end second, so the test sees both the request going out and the
  // device's completion reply coming back.
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->isBusy(); }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_TRUE(HasEvent(alarms, "Mod", "Reload config succeed!"));

  workspace.Stop();
  sim.Stop();
}

}  // namespace
