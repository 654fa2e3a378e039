/*
 * Sets up the shared PID list page for single-table passthrough devices and passes table coding to
 * DecodePassthroughTable and EncodePassthroughTable with the masks flag. Parameter 66 shows an
 * "Output" column with output mask text, passes true as the base flag, and edits rows with mask
 * boxes. Parameter 1 adds an "Out ASI" column and edits rows with the A/B combo. Any other
 * parameter shows and edits only the input number.
 */
#include "pages/mux/CMuxPidForwardView.h"

#include "pages/mux/CMuxPidAddDlg.h"
#include "pages/mux/OutputMaskText.h"
#include "pages/mux/PidPassthroughTable.h"

namespace T = PidPassthroughTable;

namespace {
QStringList Columns(int parameter) {
  // For example, parameter 1 gives Input, Old PID, New PID and Out ASI, and parameter 66 gives
  // Output, Old PID and New PID.
  QStringList columns{parameter == 66 ? QStringLiteral("Output") : QStringLiteral("Input"), QStringLiteral("Old PID"),
                      QStringLiteral("New PID")};
  if (parameter == 1) columns << QStringLiteral("Out ASI");
  return columns;
}
}  // namespace

CMuxPidForwardView::CMuxPidForwardView(PageServices& services, int parameter, QWidget* parent)
    : CMuxPidListView(services, parameter, Columns(parameter), parameter == 66, parent) {}

std::vector<std::uint8_t> CMuxPidForwardView::HandledReplyCodes() const { return {T::kReadCommand, T::kWriteCommand}; }

QStringList CMuxPidForwardView::RowTexts(const PidRow& row) const {
  QStringList texts{masks() ? OutputMaskText(row.entry.outputs) : QString::number(row.entry.input),
                    QString::number(row.entry.oldPid, 16), QString::number(row.entry.newPid, 16)};
  if (twoOutputs()) texts << (row.out == 2 ? QStringLiteral("B") : QStringLiteral("A"));
  return texts;
}

bool CMuxPidForwardView::EditRow(PidRow& row, bool) {
  // twoOutputs is tested first, so it takes precedence over masks when choosing the dialog's
  // output controls.
  const auto outputs = twoOutputs() ? CMuxPidAddDlg::Outputs::kOutAsi
                       : masks()    ? CMuxPidAddDlg::Outputs::kMask
                                    : CMuxPidAddDlg::Outputs::kNone;
  return CMuxPidAddDlg(row, CMuxPidAddDlg::Mode::kPassthrough, outputs, services().prompter(), this).exec() ==
         QDialog::Accepted;
}

std::size_t CMuxPidForwardView::MaxRows() const { return T::kMaxEntries; }
QString CMuxPidForwardView::FullText() const { return QStringLiteral("PID passthrough table must be less than 200 !"); }
std::uint8_t CMuxPidForwardView::ReadCommand() const { return T::kReadCommand; }
std::uint8_t CMuxPidForwardView::WriteCommand() const { return T::kWriteCommand; }

// The count is bounded by 200 and by the entries that arrived.
std::optional<std::vector<PidRow>> CMuxPidForwardView::DecodeTable(std::span<const std::uint8_t> table,
                                                                   unsigned out) const {
  // An empty reply is refused with nullopt; otherwise every decoded entry becomes a row tagged
  // with `out`.
  if (table.empty()) return std::nullopt;
  std::vector<PidRow> rows;
  for (const PidPassthroughEntry& e : DecodePassthroughTable(table, masks())) rows.push_back({out, e});
  return rows;
}

std::vector<std::uint8_t> CMuxPidForwardView::EncodeTable(const std::vector<PidRow>& rows) const {
  std::vector<PidPassthroughEntry> entries;
  // Only the entries are encoded; each row's out value is not written into the table.
  for (const PidRow& row : rows) entries.push_back(row.entry);
  return EncodePassthroughTable(entries, masks());
}
