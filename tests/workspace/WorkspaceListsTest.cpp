/*
 * Exercises the two side lists on their own: the alarm list, which adds a row for each device
 * event and appends a line to a log file, and the information list, which shows a device's fields,
 * versions and code. Each test builds a fresh list with a ScriptedPrompter, which records every
 * prompt and returns queued answers, and a TempDir that holds the log. Events carry fixed local
 * times so row text and log text can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>

#include "QtTestApp.h"
#include "EventTestSupport.h"
#include "workspace/CDevAlarmListView.h"
#include "workspace/CDevInfoListView.h"
#include "workspace/ScriptedPrompter.h"

namespace {

void Fill(DeviceNode& d, const char* name, std::uint16_t type, std::uint32_t ip, std::uint16_t port) {
  d.deviceName = name;
  d.typeCode = type;
  d.ipAddress = ip;
  d.port = port;
}

// Collects one row's text in column order; every cell of the row must hold an item, as item() is
// dereferenced for each column.
QStringList RowTexts(const QTableWidget& list, int row) {
  QStringList out;
  for (int c = 0; c < list.columnCount(); ++c) out << list.item(row, c)->text();
  return out;
}

QStringList ActionTexts(const QMenu& menu) {
  QStringList out;
  // Separators are written as "-" so a menu's whole layout compares as one string list.
  for (const QAction* a : menu.actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override { QtTestApp(); }
  ScriptedPrompter prompter;
  TempDir dir;
};

TEST_F(ListsTest, EventListColumnsRowsAndLogLines) {
  const std::string log = dir.File("alarmlog.txt");
  CDevAlarmListView list(prompter, QString::fromStdString(log));
  ASSERT_EQ(list.columnCount(), 5);
  const char* headers[] = {"Device Name", "IP Address", "Device Type", "Alarm Info", "Alarm Time"};
  const int widths[] = {150, 150, 150, 200, 150};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(list.horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(list.columnWidth(c), widths[c]);
  }

  DeviceNode qam, unknown;
  Fill(qam, "QAM 1", 0x4101, 0x7F000020, 2009);
  Fill(unknown, "Odd", 0xBEEF, 0x0A000001, 2009);
  // Time fields are printed without zero padding: 9:05:03 on 1 March 2024 becomes 2024-3-1 9:5:3.
  const std::tm when = LocalTime(2024, 3, 1, 9, 5, 3);
  list.LogDeviceEvent(qam, "Device is online", when);
  list.LogDeviceEvent(unknown, "Device is offline", when);

  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(RowTexts(list, 0),
            (QStringList{"QAM 1", "127.0.0.32", "ASI QAM Modulator", "Device is online", "2024-3-1 9:5:3"}));
  // A type code missing from the catalogue leaves the type column empty but still adds the row;
  // 0x0A000001 prints as 10.0.0.1.
  EXPECT_EQ(RowTexts(list, 1), (QStringList{"Odd", "10.0.0.1", "", "Device is offline", "2024-3-1 9:5:3"}));
  // Each event appends one line made of name, address, alarm text and time joined by three spaces;
  // the device type is not written to the log.
  EXPECT_EQ(ReadText(log),
            "QAM 1   127.0.0.32   Device is online   2024-3-1 9:5:3\n"
            "Odd   10.0.0.1   Device is offline   2024-3-1 9:5:3\n");
}

TEST_F(ListsTest, TheNewestEventStaysInViewUnlessTheOperatorScrolledUp) {
  CDevAlarmListView list(prompter, QString::fromStdString(dir.File("alarmlog.txt")));
  // A short viewport makes twenty rows overflow, so the scroll bar gets a nonzero maximum to
  // follow.
  list.resize(600, 120);
  list.show();
  DeviceNode d;
  Fill(d, "QAM 1", 0x4101, 0x7F000020, 2009);
  const std::tm when = LocalTime(2024, 3, 1, 9, 5, 3);
  QScrollBar* bar = list.verticalScrollBar();
  const auto logTogether = [&](int n) {
    for (int i = 0; i < n; ++i) list.LogDeviceEvent(d, "Reload config succeed!", when);  // in one go, no layout between
    // Layout runs once here, after the whole batch, so following the newest row must hold even
    // when several rows arrive before the scroll range is updated.
    QApplication::processEvents();
  };
  logTogether(20);
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  logTogether(2);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Reading older rows: new ones do not pull the view away.
  bar->setValue(0);
  logTogether(2);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_LT(bar->value(), bar->maximum());
  // Back at the end, the list follows again.
  bar->setValue(bar->maximum());
  logTogether(2);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ListsTest, EmptyAllAsksAndLeavesTheLogFile) {
  const std::string log = dir.File("alarmlog.txt");
  CDevAlarmListView list(prompter, QString::fromStdString(log));
  DeviceNode d;
  Fill(d, "Enc", 0x1101, 0x7F000001, 2009);
  list.LogDeviceEvent(d, "Device is online", LocalTime(2024, 3, 1, 9, 5, 3));
  // The log text is kept here to prove later that emptying the list leaves the file as it was.
  const std::string before = ReadText(log);

  EXPECT_EQ(ActionTexts(*std::unique_ptr<QMenu>(list.CreateContextMenu())),
            (QStringList{"Delete Alarm", "Empty All", "-", "Refresh"}));

  // The declined confirmation keeps the single row; the prompt is recorded with its kind, text and
  // caption.
  prompter.AnswerConfirm(false);
  list.EmptyAll();
  EXPECT_EQ(list.rowCount(), 1);
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.prompts()[0].kind, ScriptedPrompter::Prompt::kConfirm);
  EXPECT_EQ(prompter.prompts()[0].text, "Are you sure to empty all alarm ?");
  EXPECT_EQ(prompter.prompts()[0].caption, "Confirm");

  prompter.AnswerConfirm(true);
  list.EmptyAll();
  EXPECT_EQ(list.rowCount(), 0);
  // Emptying clears only the rows; the next event below is appended to the same, untouched file.
  EXPECT_EQ(ReadText(log), before);

  list.LogDeviceEvent(d, "Device is offline", LocalTime(2024, 3, 1, 9, 6, 0));
  EXPECT_EQ(ReadText(log), before + "Enc   127.0.0.1   Device is offline   2024-3-1 9:6:0\n");
  EXPECT_EQ(list.rowCount(), 1);
}

TEST_F(ListsTest, DeleteAlarmRemovesEverySelectedRow) {
  CDevAlarmListView list(prompter, QString::fromStdString(dir.File("alarmlog.txt")));
  DeviceNode d;
  Fill(d, "Enc", 0x1101, 0x7F000001, 2009);
  for (const char* text : {"a", "b", "c", "d"}) list.LogDeviceEvent(d, text, LocalTime(2024, 3, 1, 9, 5, 3));
  // Rows 0 and 2 are selected together, so deleting must remove both without the second index
  // shifting once the first row is gone.
  list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.selectionModel()->select(list.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.DeleteSelectedAlarms();
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(list.item(0, CDevAlarmListView::kAlarmInfo)->text(), "b");
  EXPECT_EQ(list.item(1, CDevAlarmListView::kAlarmInfo)->text(), "d");
}

TEST_F(ListsTest, EventsGoToTheListEvenWhenTheLogCannotBeWritten) {
  // The folder does not exist, so the log line cannot be written; the row must still be added and
  // no message is shown.
  CDevAlarmListView list(prompter, QString::fromStdString(dir.File("no/such/folder/alarmlog.txt")));
  DeviceNode d;
  Fill(d, "Enc", 0x1101, 0x7F000001, 2009);
  list.LogDeviceEvent(d, "Device restart");
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(ListsTest, InformationListShowsTheDeviceRows) {
  CDevInfoListView info;
  ASSERT_EQ(info.rowCount(), 7);
  const char* labels[] = {"Type:", "Name:", "IP Add.:", "Port:", "HW Ver.:", "SW Ver.:", "Code:"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(info.item(r, 0)->text(), labels[r]);
  EXPECT_EQ(info.horizontalHeaderItem(0)->text(), "Name");
  EXPECT_EQ(info.horizontalHeaderItem(1)->text(), "Information");
  // Only a lower bound is checked for the label column's width.
  EXPECT_GE(info.columnWidth(0), 75);

  DeviceNode d;
  Fill(d, "Mux", 0x2101, 0x7F000019, 2010);
  // true shows the device in the rows; false, used further below, empties them again.
  info.ShowDeviceInfo(d, true);
  EXPECT_EQ(info.Information(CDevInfoListView::kType), "ASI Multiplexer(8ASI)");
  EXPECT_EQ(info.Information(CDevInfoListView::kName), "Mux");
  EXPECT_EQ(info.Information(CDevInfoListView::kIpAddress), "127.0.0.25");
  EXPECT_EQ(info.Information(CDevInfoListView::kPort), "2010");
  // Before any code reply the code row reads 0, while the version rows stay empty until a version
  // word arrives.
  EXPECT_EQ(info.Information(CDevInfoListView::kCode), "0");
  EXPECT_EQ(info.Information(CDevInfoListView::kHardwareVersion), "");
}

TEST_F(ListsTest, VersionRowsHaveTwoMinorDigits) {
  // Bytes 0 and 1 give the software version and bytes 2 and 3 the hardware version, each byte in
  // lowercase hex with the minor part padded to two digits and the major part not: 0x0A0FFF00
  // gives software a.0f and hardware ff.00.
  const struct {
    std::uint32_t word;  // reply bytes 0..3, byte 0 high
    const char* hardware;
    const char* software;
  } cases[] = {
      {0x01050210, "2.10", "1.05"},
      {0x0A0FFF00, "ff.00", "a.0f"},
      {0x12340000, "0.00", "12.34"},
  };
  CDevInfoListView info;
  DeviceNode d;
  Fill(d, "Enc", 0x1101, 0x7F000001, 2009);
  // The device must be shown first, because versions and codes for any device not shown are
  // dropped.
  info.ShowDeviceInfo(d, true);
  for (const auto& c : cases) {
    info.ShowDeviceVersion(d, c.word);
    EXPECT_EQ(info.Information(CDevInfoListView::kHardwareVersion), c.hardware);
    EXPECT_EQ(info.Information(CDevInfoListView::kSoftwareVersion), c.software);
  }
}

TEST_F(ListsTest, VersionsAndCodeBelongToTheShownDeviceOnly) {
  CDevInfoListView info;
  DeviceNode shown, other;
  Fill(shown, "A", 0x1101, 0x7F000001, 2009);
  Fill(other, "B", 0x1101, 0x7F000002, 2009);
  info.ShowDeviceInfo(shown, true);
  const std::uint8_t code[] = {0x12, 0x34};
  // The two bytes 0x12, 0x34 print as 3412, last byte first.
  info.ShowDeviceCode(shown, code);
  EXPECT_EQ(info.Information(CDevInfoListView::kCode), "3412");
  const std::uint8_t otherCode[] = {0xAB};
  // Replies for another device, even one of the same type, leave the shown rows unchanged.
  info.ShowDeviceCode(other, otherCode);
  info.ShowDeviceVersion(other, 0x01050210);
  EXPECT_EQ(info.Information(CDevInfoListView::kCode), "3412");
  EXPECT_EQ(info.Information(CDevInfoListView::kSoftwareVersion), "");

  // Showing another device shows its own last versions, or none.
  other.versionWord = 0x02000301;
  info.ShowDeviceInfo(other, true);
  EXPECT_EQ(info.Information(CDevInfoListView::kSoftwareVersion), "2.00");
  EXPECT_EQ(info.Information(CDevInfoListView::kHardwareVersion), "3.01");
  // shown never had a version word set, so switching back leaves its version rows empty.
  info.ShowDeviceInfo(shown, true);
  EXPECT_EQ(info.Information(CDevInfoListView::kSoftwareVersion), "");

  // Deleting empties rows 0..5, the code row keeps its text.
  info.ShowDeviceCode(shown, code);
  info.ShowDeviceVersion(shown, 0x01050210);
  info.ShowDeviceInfo(shown, false);
  for (int r = 0; r < CDevInfoListView::kCode; ++r) EXPECT_EQ(info.item(r, 1)->text(), "") << r;
  EXPECT_EQ(info.Information(CDevInfoListView::kCode), "3412");
  // Once the rows are emptied the list no longer holds a shown device, and its id reads 0.
  EXPECT_EQ(info.shownDevice(), 0u);
}

}  // namespace
