/*
 * Checks PageTabStrip's change guard and its tabSelected(index, previous) signal. The fixture
 * starts with four tabs, selected tab 0, and records every announced selection. The guard is asked
 * with (from, to) before a change. A refusal keeps the old tab shown and emits nothing.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "pages/framework/PageTabStrip.h"

namespace {

class TabStripWidget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }
  void SetUp() override {
    strip.SetTabs({"CAS 1", "CAS 2", "CAS 3", "CAS 4"});
    QObject::connect(&strip, &PageTabStrip::tabSelected, [this](int index, int previous) {
      selections.push_back({index, previous});
    });
  }
  PageTabStrip strip;
  std::vector<std::pair<int, int>> selections;
};

// The guard is asked exactly once, with (0, 2). The visible currentIndex must return to 0 as well
// as selectedTab.
TEST_F(TabStripWidget, ARefusedChangeKeepsTheOldTabAndTellsNoOne) {
  std::vector<std::pair<int, int>> asked;
  strip.setChangeGuard([&](int from, int to) {
    asked.push_back({from, to});
    return false;
  });
  EXPECT_FALSE(strip.SelectTab(2));
  EXPECT_EQ(strip.selectedTab(), 0);
  EXPECT_EQ(strip.currentIndex(), 0);  // the strip shows the old tab again
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_TRUE(selections.empty());
}

TEST_F(TabStripWidget, AnAgreedChangeIsAnnouncedWithTheTabLeft) {
  strip.setChangeGuard([](int, int) { return true; });
  EXPECT_TRUE(strip.SelectTab(3));
  EXPECT_TRUE(strip.SelectTab(1));
  // Each announcement carries the tab left: 0 to 3, then 3 to 1.
  EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{3, 0}, {1, 3}}));
}

// setCurrentIndex(1) is refused and snaps back to 0, while setCurrentIndex(2) passes and updates
// selectedTab.
TEST_F(TabStripWidget, TheGuardSeesChangesMadeThroughTheStripItself) {
  // A click reaches the strip as setCurrentIndex; it must not slip past the guard.
  strip.setChangeGuard([](int, int to) { return to != 1; });
  strip.setCurrentIndex(1);
  EXPECT_EQ(strip.currentIndex(), 0);
  strip.setCurrentIndex(2);
  EXPECT_EQ(strip.selectedTab(), 2);
}

TEST_F(TabStripWidget, RebuildingKeepsTheSelectionWhenItStillExistsAndAsksNoOne) {
  int asked = 0;
  strip.setChangeGuard([&](int, int) {
    ++asked;
    return true;
  });
  strip.SelectTab(2);
  asked = 0;
  selections.clear();

  // Three tabs still include index 2, so the selection stays. A rebuild neither asks the guard nor
  // emits, even when the selection falls back to 0. With no tabs the selection is -1, and
  // selecting fails.
  strip.SetTabs({"Channel 1-4", "Channel 5-8", "Channel 9-12"});
  EXPECT_EQ(strip.selectedTab(), 2);
  EXPECT_EQ(strip.titles(), (QStringList{"Channel 1-4", "Channel 5-8", "Channel 9-12"}));

  strip.SetTabs({"Channel 1-4"});  // the selected tab is gone: back to the first
  EXPECT_EQ(strip.selectedTab(), 0);
  EXPECT_EQ(strip.currentIndex(), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(selections.empty());

  strip.SetTabs({});
  EXPECT_EQ(strip.selectedTab(), -1);
  EXPECT_FALSE(strip.SelectTab(0));
}

}  // namespace
