/*
 * Pins the contents of the device-type catalogue: the counts of types, page rows and single-page
 * types, the rows at fixed positions, the lookups by code and by name that return a row's
 * position, and the icon index rule for the device tree. Any change to the catalogue table shows
 * up here as a changed count or position.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/DeviceCatalogue.h"

namespace {

TEST(DeviceCatalogue, CountsOfTypesPagesAndSinglePages) {
  const auto types = DeviceTypes();
  ASSERT_EQ(types.size(), 62u);
  std::size_t rows = 0, singles = 0;
  for (const auto& t : types) {
    // isSinglePage is true exactly when the page list is empty, so rows counts pages of multi-page
    // types only.
    EXPECT_NE(t.isSinglePage(), !t.pages.empty()) << t.name;  // one or the other, never both
    EXPECT_LE(t.name.size(), kMaxDeviceTypeNameLength);
    EXPECT_EQ(t.iconId, kDeviceIconId);
    for (const auto& p : t.pages) EXPECT_LE(p.title.size(), kMaxPageTitleLength) << p.title;
    rows += t.pages.size();
    singles += t.isSinglePage();
  }
  EXPECT_EQ(rows, 297u);
  EXPECT_EQ(singles, 6u);
}

TEST(DeviceCatalogue, RowsAtKnownPositions) {
  const auto types = DeviceTypes();
  EXPECT_EQ(types[0].typeCode, 0x1101);
  EXPECT_EQ(types[0].name, "SD 1CH MPEG2 Encoder");
  EXPECT_EQ(types[12].pages[0].pageClass, "CQamBaseView");
  EXPECT_EQ(types[38].pages[0].parameter, 100);  // QPSK variant
  EXPECT_EQ(types[61].name, "STB IR Controler");
  // Single-page types are the last six rows and show one tab titled with the type name.
  for (int i = 56; i <= 61; ++i) {
    ASSERT_TRUE(types[i].isSinglePage()) << i;
    EXPECT_EQ(types[i].tabCount(), 1u);
    EXPECT_EQ(types[i].tab(0).title, types[i].name);
    EXPECT_EQ(types[i].tab(0).parameter, 0);
  }
}

TEST(DeviceCatalogue, SameClassWithDifferentParametersAreSeparateRows) {
  std::set<int> parameters;
  for (const auto& t : DeviceTypes())
    for (const auto& p : t.pages)
      if (p.pageClass == "CMuxPidForwardView") parameters.insert(p.parameter);
  // Six parameters for one class show that rows are told apart by class and parameter together,
  // not by class alone.
  EXPECT_EQ(parameters, (std::set<int>{0, 1, 64, 65, 66, 82}));
}

TEST(DeviceCatalogue, LookupsByCodeAndName) {
  const auto qpsk = FindDeviceType(0x4102);
  ASSERT_TRUE(qpsk);
  EXPECT_EQ(qpsk.position, 38);
  EXPECT_EQ(qpsk->name, "QPSK Modulator");
  EXPECT_FALSE(FindDeviceType(0x0000));
  EXPECT_FALSE(FindDeviceType(0xFFFF));

  const auto byName = FindDeviceTypeByName("ASI Scrambler");
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->typeCode, 0x3101);
  EXPECT_FALSE(FindDeviceTypeByName("asi scrambler"));  // case-sensitive
  EXPECT_FALSE(FindDeviceTypeByName("ASI Scrambler "));  // whole string
  // Every row is found by its own code and name at its own position.
  const auto types = DeviceTypes();
  for (int i = 0; i < int(types.size()); ++i) {
    // position is the index in DeviceTypes(), so both lookups must agree with the loop index; a
    // duplicate code or name would break this.
    EXPECT_EQ(FindDeviceType(types[i].typeCode).position, i);
    EXPECT_EQ(FindDeviceTypeByName(types[i].name).position, i);
  }
}

TEST(DeviceCatalogue, TreeIconRule) {
  EXPECT_EQ(TreeIconCount(), 64);
  // Index 0 is for frequency nodes, and 63, the last of 64, covers offline devices and unknown
  // codes; known online types take the indexes in between, with 0x1101 at position 0 getting 1.
  EXPECT_EQ(TreeIconIndex(TreeItemKind::kFrequencyNode, 0x1101, true), 0);
  EXPECT_EQ(TreeIconIndex(TreeItemKind::kDevice, 0x1101, true), 1);
  EXPECT_EQ(TreeIconIndex(TreeItemKind::kDevice, 0x7201, true), 62);
  EXPECT_EQ(TreeIconIndex(TreeItemKind::kDevice, 0x1101, false), 63);
  EXPECT_EQ(TreeIconIndex(TreeItemKind::kDevice, 0xBEEF, true), 63);
}

}  // namespace
