/*
 * Drives the real scrambler page against a simulated device, stepping the Qt event loop until each
 * chain of commands finishes instead of delivering replies by hand.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "../framework/OneDeviceOnSimulator.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/scrambler/CScrambleView.h"

namespace {

using V = CScrambleView;

// The ASI scrambler on the simulator: the read chain fills programs, CAS
// settings and basic info; a changed TS ID and CAS port go through the whole
// write chain and read back.
TEST(ScrambleViewEndToEnd, ReadSetAndReadBack) {
  OneDeviceOnSimulator on(0x3101, 0x7F000131, "SCR");
  auto* page = on.Show<V>("Scrambler");
  ASSERT_NE(page, nullptr);
  auto* tsId = page->controlAs<QLineEdit>(V::kTsIdEdit);
  // The read counts as done only when the page is idle, the control words have arrived and the TS
  // ID edit is enabled, which needs the long basic reply.
  const auto readDone = [&] { return !page->isBusy() && page->data().hasControlWords() && tsId->isEnabled(); };
  ASSERT_TRUE(ProcessEventsUntil(readDone));
  QTreeWidgetItem* root = page->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(0)->text(0), "Sports HD");
  EXPECT_EQ(CheckStateTree::MarkOf(root->child(1)->child(5)), CheckStateTree::kThird);  // by PID
  EXPECT_EQ(tsId->text(), "1");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kEcmgPortEdit)->text(), "2100");
  // Set is refused until the device's software version is known, so the test waits for it first.
  ASSERT_TRUE(ProcessEventsUntil([&] { return on.device->versionWord.load() != 0; }));

  tsId->setText("77");
  page->controlAs<QLineEdit>(V::kEcmgPortEdit)->setText("2222");
  page->controlAs<QPushButton>(V::kSetButton)->click();
  ASSERT_TRUE(page->isBusy()) << on.prompter.messages().join("|").toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(on.prompter.notices(), QStringList{"Settings written to SCR"});

  // Clearing both fields means the values seen after Refresh can only have come back from the
  // device.
  tsId->clear();
  page->controlAs<QLineEdit>(V::kEcmgPortEdit)->clear();
  page->controlAs<QPushButton>(V::kRefreshButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return readDone() && !tsId->text().isEmpty(); }));
  EXPECT_EQ(tsId->text(), "77");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kEcmgPortEdit)->text(), "2222");
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

}  // namespace
