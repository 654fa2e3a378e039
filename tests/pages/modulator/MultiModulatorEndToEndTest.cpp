/*
 * Runs one demo device per page class through read, status, write and read-back inside a single
 * workspace. Each case finds its device by name and waits until it is online. It then finds the
 * host tab whose widget has the expected class name and makes that tab current. It waits until the
 * page is idle and shows the device's data, types a value into one edit and clicks Set. Finally it
 * clears the edit, clicks Get and expects the formatted value back. Prompts are shared across
 * cases, so one prompt fails that case and every later one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "QtTestApp.h"
#include "../../workspace/WorkspaceTestSupport.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "pages/framework/CPageHost.h"
#include "pages/modulator/CDVBTView.h"
#include "pages/modulator/Cdtmb4.h"
#include "pages/modulator/Cqam4.h"
#include "pages/modulator/Ctuner2qam.h"
#include "sim/DemoSession.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// On the demo head-end each page reads its device, shows its status, writes
// an edit and reads it back.
TEST(MultiModulatorEndToEnd, DemoPagesReadSetAndReadBack) {
  QtTestApp();
  std::string error;
  const auto demo = StartDemo(&error);
  ASSERT_TRUE(demo) << error;
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(demo->dataDir()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  CPageHost& host = *workspace.pageHost();
  host.show();
  workspace.engine().Poll();

  // One device's run: its name, the page class that must show it, the Set, Get and edited control
  // ids, the text typed and the text Get must show.
  struct Case {
    const char* device;
    const char* pageClass;
    int setId, getId, editId;
    QString typed, readBack;
    std::function<bool(CFormTemplateView&)> filled;  // what the demo device shows after the read and a status
  };
  const auto text = [](CFormTemplateView& page, int id) { return page.controlAs<QLineEdit>(id)->text(); };
  const std::vector<Case> cases = {
      {"DVB-T2 Transmitter", "CDVBTView", CDVBTView::kSetButton, CDVBTView::kGetButton, CDVBTView::kPowerEdit, "95.5",
       "95.5",
       [](CFormTemplateView& p) {
         return static_cast<CDVBTView&>(p).standard() == CDVBTView::Standard::kDvbt2 &&
                !p.control(CDVBTView::kFftCombo)->isHidden();
       }},
      {"DTMB Transmodulator 6C", "Cdtmb4", Cdtmb4::kSetButton, Cdtmb4::kGetButton, Cdtmb4::kFrequencyEdit + 5, "522",
       "522.000", [](CFormTemplateView& p) { return static_cast<Cdtmb4&>(p).channelCount() == 6; }},
      {"QAM to QAM 4in1", "Ctuner2qam", Ctuner2qam::kSetButton, Ctuner2qam::kGetButton, Ctuner2qam::kFrequencyEdit + 1,
       "600.5", "600.500",
       [](CFormTemplateView& p) { return p.controlAs<QLabel>(Ctuner2qam::kSignalText)->text() != "0%"; }},
      {"DVB-T 3in1", "Cqam4", Cqam4::kSetButton, Cqam4::kGetButton, Cqam4::kFrequencyEdit + 2, "490", "490.000",
       [&](CFormTemplateView& p) { return !text(p, Cqam4::kRealTimeEdit + 2).isEmpty(); }},
      {"IP QAM Modulator", "Cqam4", Cqam4::kSetButton, Cqam4::kGetButton, Cqam4::kFrequencyEdit + 1, "482.5", "482.500",
       [&](CFormTemplateView& p) {
         return p.controlAs<QTabBar>(Cqam4::kModuleTabs)->count() == 2 && !text(p, Cqam4::kRealTimeEdit).isEmpty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    DevicePtr device;
    // The last device with a matching name is used.
    for (const DevicePtr& d : workspace.inventory().devices())
      if (d->deviceName == c.device) device = d;
    ASSERT_TRUE(device);
    ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));
    workspace.tree()->Select(device);
    CFormTemplateView* page = nullptr;
    // Every tab is checked; if several widgets share the class, the last one becomes current and
    // is used.
    for (int i = 0; i < host.count(); ++i)
      if (QString::fromLatin1(host.widget(i)->metaObject()->className()) == c.pageClass) {
        host.setCurrentIndex(i);
        page = qobject_cast<CFormTemplateView*>(host.widget(i));
      }
    ASSERT_NE(page, nullptr);
    // The first read and status can take longer, hence the 8000 ms limit.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && c.filled(*page); }, 8000));
    page->controlAs<QLineEdit>(c.editId)->setText(c.typed);
    page->controlAs<QPushButton>(c.setId)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
    // The edit is cleared so the read-back value can only come from the device.
    page->controlAs<QLineEdit>(c.editId)->setText("");
    page->controlAs<QPushButton>(c.getId)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && text(*page, c.editId) == c.readBack; }));
    // Messages are not cleared between cases.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
  }
  workspace.Stop();
}

}  // namespace
