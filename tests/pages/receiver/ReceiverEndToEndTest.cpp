/*
 * Drives whole receiver pages against a device simulator the way an operator would. Each test
 * brings up one simulated device through OneDeviceOnSimulator, opens a page, edits a control,
 * clicks Set or Send, and then reads the value back from the device. ProcessEventsUntil pumps the
 * Qt event loop until its condition holds, so every step waits for the page to leave its busy
 * state before the next one starts. The scripted prompter must end with no messages, which shows
 * that no refusal or error came up along the way.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "../../workspace/WorkspaceTestSupport.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "model/InventoryFile.h"
#include "pages/framework/ListCombo.h"
#include "pages/receiver/CDVBSMonitorView.h"
#include "pages/receiver/CDVBSSystemView.h"
#include "pages/framework/ReportList.h"
#include "pages/receiver/Ccam4ird_decrypt.h"
#include "pages/receiver/Ccam4ird_monitors.h"
#include "pages/receiver/Cdecoder4.h"
#include "sim/DeviceSimulator.h"
#include "../framework/OneDeviceOnSimulator.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using V = CDVBSSystemView;

// A six-tuner multiplexing receiver on the simulator: the operator changes
// tuner 6, sets it, reads it back; the signal monitor fills as it polls.
TEST(ReceiverEndToEnd, TunerChangeIsSetAndReadBackAndTheMonitorMoves) {
  // The first value is the device type code, which decides the receiver the simulator plays: here
  // the six-tuner one.
  OneDeviceOnSimulator on(0x2103, 0x7F000051);
  ASSERT_TRUE(on.device->isOnline());
  const SimDevicePtr& served = on.served;
  ScriptedPrompter& prompter = on.prompter;
  CPageHost& host = on.host();
  ASSERT_EQ(host.tabText(2), "Input Parameter");
  host.setCurrentIndex(2);
  auto* page = qobject_cast<V*>(host.widget(2));
  ASSERT_NE(page, nullptr);
  const auto text = [&](int id) { return page->controlAs<QLineEdit>(id)->text(); };
  // Waiting for tuner 6's text as well as the idle state makes sure the first read has really
  // filled the rows.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && text(V::kFrequencyEdit + 5) == "11100.000"; }));
  EXPECT_EQ(page->tunerCount(), 6u);
  // The IP group shows because this receiver's reply carries the extension; the LNB column stays
  // hidden for it.
  EXPECT_FALSE(page->control(V::kIpGroup)->isHidden());
  EXPECT_TRUE(page->control(V::kLnbEdit)->isHidden());

  page->controlAs<QLineEdit>(V::kFrequencyEdit + 5)->setText("11500");
  page->controlAs<QPushButton>(V::kSetButton)->click();
  // Set must turn the page busy at once; the wait then covers the write and its answer.
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  // The simulator keeps the payload last written with command 0x71: 6 × 29 + 97 = 271 bytes.
  const auto stored = served->StoredSetting(0x71);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 271u);  // six tuners and the extension

  // The edit is cleared first so that the 11500.000 seen after Get can only come from the device,
  // formatted to three decimals.
  page->controlAs<QLineEdit>(V::kFrequencyEdit + 5)->clear();
  page->controlAs<QPushButton>(V::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(text(V::kFrequencyEdit + 5), "11500.000");

  ASSERT_EQ(host.tabText(1), "Signal Monitor");
  host.setCurrentIndex(1);
  auto* monitor = qobject_cast<CDVBSMonitorView*>(host.widget(1));
  ASSERT_NE(monitor, nullptr);
  const auto level = [&] { return monitor->controlAs<QLabel>(CDVBSMonitorView::kLevelText + 5)->text(); };
  // Channel 6's level appears only after the monitor's own polling has been answered, hence the
  // 5000 ms limit.
  ASSERT_TRUE(ProcessEventsUntil([&] { return level().endsWith("db"); }, 5000)) << level().toStdString();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
}

// The four-channel decoder on the simulator: channel 2's volume is set and
// read back, and channel 1 keeps its own.
TEST(ReceiverEndToEnd, DecoderChannelIsSetAndReadBackOnItsOwn) {
  OneDeviceOnSimulator on(0x5304, 0x7F000052);
  ASSERT_TRUE(on.device->isOnline());
  auto* page = on.Show<Cdecoder4>("Program");
  ASSERT_NE(page, nullptr);
  const auto volume = [&] { return page->controlAs<QLineEdit>(Cdecoder4::kVolumeEdit); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && volume()->text() == "100"; }));
  // Switching to the second channel tab makes the page read that channel, which fills its program
  // list.
  page->controlAs<QTabBar>(Cdecoder4::kChannelTabs)->setCurrentIndex(1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(page->controlAs<ListCombo>(Cdecoder4::kProgramCombo)->itemText(0), "01:News 24 2");

  volume()->setText("64");
  page->controlAs<QPushButton>(Cdecoder4::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  // Going to channel 1 and back forces fresh reads, so 100 there and 64 here show that the write
  // reached channel 2 alone.
  page->controlAs<QTabBar>(Cdecoder4::kChannelTabs)->setCurrentIndex(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && volume()->text() == "100"; }));
  page->controlAs<QTabBar>(Cdecoder4::kChannelTabs)->setCurrentIndex(1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && volume()->text() == "64"; }));
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

// The four-channel CI receiver: channel 2 (cable) is changed, set and read
// back; its status fills as the page polls.
TEST(ReceiverEndToEnd, ChannelTunerIsSetAndReadBackAndItsStatusFills) {
  OneDeviceOnSimulator on(0x5217, 0x7F000053);
  ASSERT_TRUE(on.device->isOnline());
  using M = Ccam4ird_monitors;
  auto* page = on.Show<M>("Signal Monitor");
  ASSERT_NE(page, nullptr);
  const auto frequency = [&] { return page->controlAs<QLineEdit>(M::kFrequencyEdit); };
  // Channel 1 reads 11040.000; channel 2 reads 490.000 and shows the QAM combo, as its cable
  // standard calls for.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && frequency()->text() == "11040.000"; }));
  page->controlAs<QTabBar>(M::kChannelTabs)->setCurrentIndex(1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && frequency()->text() == "490.000"; }));
  EXPECT_TRUE(page->controlAs<ListCombo>(M::kQamCombo)->isVisibleTo(page));
  frequency()->setText("506");
  page->controlAs<QPushButton>(M::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  // Cleared before Get so that 506.000 can only come back from the device.
  frequency()->clear();
  page->controlAs<QPushButton>(M::kGetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && frequency()->text() == "506.000"; }));
  const auto bitrate = [&] { return page->controlAs<QLabel>(M::kBitrateText)->text(); };
  // The bitrate label stays empty until the page's status poll is answered.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !bitrate().isEmpty(); }));
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

// The four-channel CI receiver's programs: channel 1's first program is
// deleted, sent, and still deleted when the channel is read again.
TEST(ReceiverEndToEnd, ChannelProgramOperationIsSentAndReadBack) {
  OneDeviceOnSimulator on(0x5217, 0x7F000054);
  ASSERT_TRUE(on.device->isOnline());
  using X = Ccam4ird_decrypt;
  auto* page = on.Show<X>("Program");
  ASSERT_NE(page, nullptr);
  auto* list = page->controlAs<ReportList>(X::kProgramList);
  // Channel 1 starts with three programs, the first named News 1.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && list->rowCount() == 3; }));
  EXPECT_EQ(list->cell(0, X::kNameColumn), "News 1");
  list->selectRow(0);
  auto* operate = page->controlAs<ListCombo>(X::kOperateCombo);
  // Wire value 3 is the operation that later shows as Delete; activated is emitted explicitly so
  // the page handles it as the operator's choice.
  operate->setWireValue(3);
  emit operate->activated(operate->currentIndex());
  page->controlAs<QPushButton>(X::kSendButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  auto* tabs = page->controlAs<QTabBar>(X::kChannelTabs);
  // Reading channel 2 and then channel 1 again makes the page fetch channel 1 anew, so the Delete
  // status comes from the device and not from the list on screen.
  tabs->setCurrentIndex(1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && list->cell(0, X::kNameColumn) == "News 2"; }));
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && list->cell(0, X::kNameColumn) == "News 1"; }));
  EXPECT_EQ(list->cell(0, X::kStatusColumn), "Delete");
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

}  // namespace
