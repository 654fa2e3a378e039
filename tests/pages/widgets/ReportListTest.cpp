/*
 * Checks ReportList rows: the integer data and colour attached to each row, FindRow lookup by that
 * data, and whole-row single selection.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "pages/framework/ReportList.h"

namespace {

// After removing row 0 the rows shift up. Data 0x1FFF and the red colour must move with their row
// to index 0, FindRow(0x20) becomes 1, and the removed row's 0x64 is no longer found.
TEST(ReportListWidget, RowsKeepTheirDataAndColourWhenRowsAboveGo) {
  QtTestApp();
  ReportList list;
  list.SetColumns({{"Index", 50}, {"Filter PID", 80}});
  list.AddRow({"1", "64"}, 0x64);
  list.AddRow({"2", "1fff"}, 0x1FFF);
  list.AddRow({"3"}, 0x20);  // a missing cell is empty
  list.SetRowColour(1, Qt::red);
  list.removeRow(0);
  EXPECT_EQ(list.rowData(0), 0x1FFF);
  EXPECT_EQ(list.FindRow(0x20), 1);
  EXPECT_EQ(list.cell(1, 1), "");
  EXPECT_EQ(list.rowColour(0), QColor(Qt::red));
  list.SetCell(0, 1, "1ffe");  // a cell set later takes the row's colour
  EXPECT_EQ(list.item(0, 1)->foreground().color(), QColor(Qt::red));
  EXPECT_FALSE(list.rowColour(1).isValid());
  EXPECT_EQ(list.FindRow(0x64), -1);
}

// Picking any cell selects its whole row, which is three indexes for three columns, and a new pick
// replaces the old one. ClearRows removes the rows and keeps the columns.
TEST(ReportListWidget, SelectsWholeRowsOneAtATime) {
  QtTestApp();
  ReportList list;
  list.SetColumns({{"NO.", 40}, {"Program Name", 120}, {"SID", 60}});
  for (int i = 0; i < 3; ++i) list.AddRow({QString::number(i + 1), "P", "0001"}, i + 1);
  EXPECT_EQ(list.selectedRow(), -1);
  list.setCurrentCell(2, 1);
  EXPECT_EQ(list.selectedRow(), 2);
  EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 3);
  list.setCurrentCell(0, 2);
  EXPECT_EQ(list.selectedRow(), 0);
  EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 3);
  list.ClearRows();
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.columnCount(), 3);
}

}  // namespace
