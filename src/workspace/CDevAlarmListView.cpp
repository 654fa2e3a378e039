/*
 * Shows device events as rows of a five-column table and writes each one to a log file through
 * EventLogFile. LogDeviceEvent builds the cells from the device record, the catalogue's type name
 * and a local time, appends the row, then appends the same name, address, text and time to the
 * log. The context menu is built afresh on each right click and deleted when it closes.
 * followNewest_, updated by two scroll bar signals, decides whether new rows scroll into view.
 */
#include "workspace/CDevAlarmListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

#include "model/DeviceCatalogue.h"
#include "model/Ipv4Address.h"
#include "workspace/Prompter.h"
#include "workspace/WorkspaceIcons.h"

namespace {

struct ColumnSpec {
  const char* header;
  int width;
};
// Entries follow the order of the Column enum, so header i and width i belong to column i; widths
// are in pixels.
constexpr ColumnSpec kColumns[CDevAlarmListView::kColumnCount] = {
    {"Device Name", 150}, {"IP Address", 150}, {"Device Type", 150}, {"Alarm Info", 200}, {"Alarm Time", 150}};

}  // namespace

CDevAlarmListView::CDevAlarmListView(Prompter& prompter, const QString& logFilePath, QWidget* parent)
    : QTableWidget(0, kColumnCount, parent), prompter_(prompter), log_(logFilePath.toStdString()) {
  setObjectName(QStringLiteral("CDevAlarmListView"));
  QStringList headers;
  for (const ColumnSpec& c : kColumns) headers << tr(c.header);
  setHorizontalHeaderLabels(headers);
  for (int i = 0; i < kColumnCount; ++i) setColumnWidth(i, kColumns[i].width);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->hide();
  // Rows are the font's line height plus 4 pixels, so the row height follows the current font.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  horizontalHeader()->setStretchLastSection(true);
  // The range grows only when the view lays its rows out, after the rows
  // arrived: following the newest row means following the range's end.
  QScrollBar* bar = verticalScrollBar();
  // Scrolling up clears the flag and scrolling back to the bottom sets it again.
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { followNewest_ = value >= bar->maximum(); });
  // Example: the value and maximum are both 100, so the flag is set; a new row raises the maximum
  // to 120 and the bar moves to 120. With the bar left at 50, it stays at 50.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (followNewest_) bar->setValue(maximum);
  });
}

void CDevAlarmListView::LogDeviceEvent(const DeviceNode& device, const QString& text) {
  // Delegates with the current local time from LocalTimeNow.
  LogDeviceEvent(device, text, LocalTimeNow());
}

void CDevAlarmListView::LogDeviceEvent(const DeviceNode& device, const QString& text, const std::tm& localTime) {
  const std::string name = device.deviceName;
  const std::string ip = FormatIpv4(device.ipAddress);
  const std::string time = EventTimeText(localTime);
  const auto type = FindDeviceType(device.typeCode);
  // A type code missing from the catalogue leaves the Device Type cell empty; the name is read
  // with its explicit length.
  const QString typeName = type ? QString::fromUtf8(type->name.data(), qsizetype(type->name.size())) : QString();

  // Inserting at rowCount() appends, so rows stay in arrival order.
  const int row = rowCount();
  insertRow(row);
  const QString cells[kColumnCount] = {QString::fromStdString(name), QString::fromStdString(ip), typeName, text,
                                       QString::fromStdString(time)};
  for (int column = 0; column < kColumnCount; ++column) setItem(row, column, new QTableWidgetItem(cells[column]));
  // The log line is written after the row, as plain strings, so deleting or emptying rows later
  // does not touch it.
  log_.Append(name, ip, text.toStdString(), time);
}

void CDevAlarmListView::DeleteSelectedAlarms() {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
  // Rows are removed from the highest index down so earlier removals don't shift the rest.
  // Example: with rows 2 and 5 selected, removing 2 first would move 5 to 4.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) removeRow(row);
}

void CDevAlarmListView::EmptyAll() {
  if (!prompter_.Confirm(this, tr("Are you sure to empty all alarm ?"))) return;
  // Cancelling the confirmation leaves every row in place.
  setRowCount(0);
}

// Only repaints the visible area; rows and their contents are unchanged.
void CDevAlarmListView::Refresh() { viewport()->update(); }

QMenu* CDevAlarmListView::CreateContextMenu() {
  auto* menu = new QMenu(this);
  connect(menu->addAction(WorkspaceCommandIcon("delete"), tr("Delete Alarm")), &QAction::triggered, this,
          &CDevAlarmListView::DeleteSelectedAlarms);
  connect(menu->addAction(tr("Empty All")), &QAction::triggered, this, &CDevAlarmListView::EmptyAll);
  menu->addSeparator();
  connect(menu->addAction(tr("Refresh")), &QAction::triggered, this, &CDevAlarmListView::Refresh);
  return menu;
}

void CDevAlarmListView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  // The menu gets no other owner here, so WA_DeleteOnClose frees it once it closes; popup()
  // returns at once.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
