#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "pages/stb/CStbKeyCtrl.h"
#include "../framework/OneDeviceOnSimulator.h"

namespace {

using V = CStbKeyCtrl;

// The STB controller on the simulator: the read chain fills keys, delays and
// the sequences of STB 1 and STB 40; a changed delay is committed through the
// whole write chain and read back.
TEST(StbEndToEnd, KeyMapIsReadCommittedAndReadBack) {
  OneDeviceOnSimulator on(0x7201, 0x7F000071, "STB");
  on.host().setCurrentIndex(0);
  auto* page = qobject_cast<V*>(on.host().widget(0));
  ASSERT_NE(page, nullptr);
  auto* individual = page->controlAs<QTableWidget>(V::kIndividualList);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && individual->rowCount() == 2; }));
  EXPECT_EQ(individual->item(1, 0)->text(), "40");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kPublicCmdEdit)->text(), "Menu,Down,Ok,Exit");

  page->controlAs<QLineEdit>(V::kKeyDelayEdit)->setText("700");
  page->controlAs<QPushButton>(V::kCommitButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(on.prompter.notices(), QStringList{"Settings written to STB"});

  page->controlAs<QLineEdit>(V::kKeyDelayEdit)->clear();
  page->controlAs<QPushButton>(V::kReadButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && individual->rowCount() == 2; }));
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kKeyDelayEdit)->text(), "700");
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

}  // namespace
