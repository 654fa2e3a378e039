/*
 * A read-only table where one whole row is selected at a time. Each row's 64-bit datum and
 * optional text colour are stored as item data on its column-0 cell. EnsureItem creates cell items
 * on demand, so any cell can be written or tagged. SetCell applies the row's colour again, so
 * cells written later match the rest of the row.
 */
#include "pages/framework/ReportList.h"

#include <QHeaderView>

namespace {
// Row datum and colour are kept on the row's first cell.
constexpr int kDataRole = Qt::UserRole;
// Both roles sit above Qt::UserRole, away from the roles Qt itself uses for display.
constexpr int kColourRole = Qt::UserRole + 1;
}  // namespace

ReportList::ReportList(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  verticalHeader()->setVisible(false);
  // The last column is not stretched, so the widths from SetColumns stay as given.
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
}

void ReportList::SetColumns(const std::vector<Column>& columns) {
  setColumnCount(int(columns.size()));
  QStringList titles;
  for (const Column& c : columns) titles << c.title;
  setHorizontalHeaderLabels(titles);
  for (int i = 0; i < int(columns.size()); ++i) setColumnWidth(i, columns[std::size_t(i)].width);
}

QTableWidgetItem* ReportList::EnsureItem(int row, int column) {
  // item() returns null for a cell never set; one is created on demand.
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, column, it);
  }
  return it;
}

int ReportList::AddRow(const QStringList& cells, std::int64_t data) {
  const int row = rowCount();
  insertRow(row);
  // With 3 columns and cells {"a"}, the row reads "a", "", "". Cells beyond the column count are
  // dropped.
  for (int c = 0; c < columnCount(); ++c) EnsureItem(row, c)->setText(c < cells.size() ? cells[c] : QString());
  SetRowData(row, data);
  return row;
}

void ReportList::SetCell(int row, int column, const QString& text) {
  // Coordinates out of range are ignored.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  QTableWidgetItem* it = EnsureItem(row, column);
  it->setText(text);
  const QColor colour = rowColour(row);
  // An invalid QColor, meaning no row colour was set, leaves the default text colour.
  if (colour.isValid()) it->setForeground(colour);
}

QString ReportList::cell(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void ReportList::ClearRows() { setRowCount(0); }

std::int64_t ReportList::rowData(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  // A row without a column-0 item reads as 0, the same as the AddRow default.
  return it ? it->data(kDataRole).toLongLong() : 0;
}

void ReportList::SetRowData(int row, std::int64_t data) {
  // With no columns there is no cell to hold the datum, so nothing is stored.
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  EnsureItem(row, 0)->setData(kDataRole, QVariant::fromValue<qint64>(data));
}

int ReportList::FindRow(std::int64_t data) const {
  // A linear scan; when several rows hold the same datum, the first one wins.
  for (int r = 0; r < rowCount(); ++r)
    if (rowData(r) == data) return r;
  return -1;
}

void ReportList::SetRowColour(int row, const QColor& colour) {
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  // The colour is also stored on the row, so SetCell can apply it to cells written later.
  EnsureItem(row, 0)->setData(kColourRole, colour);
  for (int c = 0; c < columnCount(); ++c) EnsureItem(row, c)->setForeground(colour);
}

QColor ReportList::rowColour(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  // value<QColor>() of a role never set gives an invalid QColor.
  return it ? it->data(kColourRole).value<QColor>() : QColor();
}

int ReportList::selectedRow() const {
  // With whole-row, single selection, at most one row is listed.
  const auto rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  return rows.isEmpty() ? -1 : rows.first().row();
}
