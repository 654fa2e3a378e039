#pragma once
#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <cstdint>
#include <vector>

// A list of rows in columns, as the pages' rule and program lists show them:
// whole rows are selected, grid lines drawn, cells read-only; each row keeps
// a 64-bit datum (a PID, a program index) and may have its own text colour.
class ReportList : public QTableWidget {
  Q_OBJECT

 public:
  struct Column {
    QString title;
    int width = 80;  // pixels
  };

  explicit ReportList(QWidget* parent = nullptr);

  void SetColumns(const std::vector<Column>& columns);

  // Appends a row (missing cells are empty, extra ones dropped); returns its index.
  int AddRow(const QStringList& cells, std::int64_t data = 0);
  void SetCell(int row, int column, const QString& text);
  QString cell(int row, int column) const;
  // Removes every row; the columns stay.
  void ClearRows();

  std::int64_t rowData(int row) const;
  void SetRowData(int row, std::int64_t data);
  // First row holding `data`, or -1.
  int FindRow(std::int64_t data) const;

  // Text colour of every cell of the row, also of cells set later.
  void SetRowColour(int row, const QColor& colour);
  QColor rowColour(int row) const;

  // The selected row, or -1.
  int selectedRow() const;

 private:
  QTableWidgetItem* EnsureItem(int row, int column);
};
