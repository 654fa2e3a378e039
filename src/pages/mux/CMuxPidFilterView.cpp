/*
 * Sets up the shared PID list page for the filter table. Each row carries one PID, and
 * PidFilterBitmap converts between rows and the device's bitmap in both directions. Parameter 1
 * adds an "Out ASI" column, and whether the parameter equals 15 is passed as the base class's
 * flag.
 */
#include "pages/mux/CMuxPidFilterView.h"

#include "pages/mux/CMuxPidAddDlg.h"
#include "pages/mux/PidFilterBitmap.h"

namespace F = PidFilterBitmap;

CMuxPidFilterView::CMuxPidFilterView(PageServices& services, int parameter, QWidget* parent)
    : CMuxPidListView(services, parameter,
                      parameter == 1 ? QStringList{QStringLiteral("Filter PID"), QStringLiteral("Out ASI")}
                                     : QStringList{QStringLiteral("Filter PID")},
                      parameter == 15, parent) {}

std::vector<std::uint8_t> CMuxPidFilterView::HandledReplyCodes() const { return {F::kReadCommand, F::kWriteCommand}; }
std::uint8_t CMuxPidFilterView::ReadCommand() const { return F::kReadCommand; }
std::uint8_t CMuxPidFilterView::WriteCommand() const { return F::kWriteCommand; }

QStringList CMuxPidFilterView::RowTexts(const PidRow& row) const {
  // The PID is shown in hex with no prefix, for example 256 as "100".
  QStringList texts{QString::number(row.entry.oldPid, 16)};
  // An out of 2 shows "B"; every other value shows "A".
  if (twoOutputs()) texts << (row.out == 2 ? QStringLiteral("B") : QStringLiteral("A"));
  return texts;
}

bool CMuxPidFilterView::EditRow(PidRow& row, bool) {
  return CMuxPidAddDlg(row, CMuxPidAddDlg::Mode::kFilter,
                       twoOutputs() ? CMuxPidAddDlg::Outputs::kOutAsi : CMuxPidAddDlg::Outputs::kNone,
                       services().prompter(), this)
             .exec() == QDialog::Accepted;
}

std::size_t CMuxPidFilterView::MaxRows() const { return F::kPidCount; }
QString CMuxPidFilterView::FullText() const { return QStringLiteral("PID filter table must be less than 1024 !"); }

// A bitmap needs all its 1024 bytes.
std::optional<std::vector<PidRow>> CMuxPidFilterView::DecodeTable(std::span<const std::uint8_t> table,
                                                                  unsigned out) const {
  // A table shorter than the bitmap is refused with nullopt. Only the first kSize bytes are read,
  // and any extra bytes are ignored.
  if (table.size() < F::kSize) return std::nullopt;
  std::vector<PidRow> rows;
  // Each PID the bitmap holds becomes a row tagged with `out`. The PID goes into oldPid, which
  // RowTexts and EncodeTable read.
  for (std::uint16_t pid : F::PidsOf(table.first(F::kSize))) rows.push_back({out, {1, 0, pid, 0}});
  return rows;
}

std::vector<std::uint8_t> CMuxPidFilterView::EncodeTable(const std::vector<PidRow>& rows) const {
  std::vector<std::uint16_t> pids;
  // Only oldPid reaches the bitmap; the other fields of each row are dropped.
  for (const PidRow& row : rows) pids.push_back(row.entry.oldPid);
  return F::BitmapOf(pids);
}
