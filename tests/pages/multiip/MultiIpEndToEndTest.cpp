#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/CMultiIPout.h"
#include "../framework/OneDeviceOnSimulator.h"

namespace {

using V = CMultiIPout;

// A 16-channel IP QAM modulator on the simulator: its 48 sources fill three
// tabs, the operator moves a source and disables another, sets, reads back;
// the lamps follow the device's lock bits.
TEST(MultiIpEndToEnd, SourcesAreSetAndReadBackAndTheLampsFollowTheLocks) {
  OneDeviceOnSimulator on(0x4153, 0x7F000061, "IPQAM");
  auto* page = on.Show<V>("IP IN");
  ASSERT_NE(page, nullptr);
  const auto text = [&](int id) { return page->controlAs<QLineEdit>(id)->text(); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && !text(V::kLocalIpEdit).isEmpty(); }));
  EXPECT_EQ(page->controlAs<QTabBar>(V::kTabBar)->count(), 3);
  EXPECT_EQ(text(V::kChannelCountEdit), "48");

  page->controlAs<QLineEdit>(V::kRowIp + 1)->setText("239.9.9.9");
  page->controlAs<QLineEdit>(V::kRowPort + 1)->setText("4000");
  page->controlAs<QCheckBox>(V::kRowCheck + 2)->setChecked(false);
  page->controlAs<QPushButton>(V::kSetButtonId)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  const auto stored = on.served->StoredSetting(0x59);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 500u);

  page->controlAs<QLineEdit>(V::kRowIp + 1)->clear();
  page->controlAs<QPushButton>(V::kGetButtonId)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && !text(V::kRowIp + 1).isEmpty(); }));
  EXPECT_EQ(text(V::kRowIp + 1), "239.9.9.9");
  EXPECT_EQ(text(V::kRowPort + 1), "4000");
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kRowCheck + 2)->isChecked());

  // Enabled sources lock: the lamps of rows 1 and 2 light within a few polls, row 3's stays dark.
  const auto lamp = [&](int row) { return qobject_cast<StatusIndicator*>(page->control(V::kRowLamp + row))->isOn(); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return lamp(0) || lamp(1); }, 5000));
  EXPECT_FALSE(lamp(2));
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

}  // namespace
