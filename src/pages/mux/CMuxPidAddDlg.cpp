/*
 * Builds the "Add PID" dialog from a mode and an output style, filling each control from the given
 * row. On OK it parses the typed PIDs into a copy of that row. The copy is written back through
 * the row reference only when every PID parses, so a refused entry leaves the caller's row
 * unchanged and the dialog open with the message shown. Controls that the chosen mode does not
 * build stay null or empty, and accept skips them, so those fields of the row keep their old
 * values.
 */
#include "pages/mux/CMuxPidAddDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include "pages/mux/PidEntryText.h"
#include "workspace/Prompter.h"

namespace {
// The number of inputs the short public constructor lists; CMuxPidAddDlg1 passes the 64 below
// instead.
constexpr unsigned kAsiInputs = 8;
constexpr unsigned kIpInputs = 64;
}  // namespace

CMuxPidAddDlg::CMuxPidAddDlg(PidRow& row, Mode mode, Outputs outputs, Prompter& prompter, QWidget* parent)
    : CMuxPidAddDlg(row, mode, outputs, prompter, kAsiInputs, false, parent) {}

CMuxPidAddDlg::CMuxPidAddDlg(PidRow& row, Mode mode, Outputs outputs, Prompter& prompter, unsigned inputs,
                             bool padded, QWidget* parent)
    : QDialog(parent), row_(row), mode_(mode), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Add PID"));
  auto* form = new QFormLayout(this);
  const auto hex = [](std::uint16_t pid) { return QString::number(pid, 16).toUpper(); };
  if (mode == Mode::kPassthrough) {
    input_ = new QComboBox(this);
    // With padded set, each label has two digits, for example input 7 shows as "07".
    for (unsigned i = 1; i <= inputs; ++i)
      input_->addItem(padded ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
    // An input outside 1..inputs selects the first entry, for example input 0 on a fresh row;
    // otherwise the 1-based input maps to the zero-based index.
    input_->setCurrentIndex(row.entry.input >= 1 && row.entry.input <= inputs ? int(row.entry.input) - 1 : 0);
    form->addRow(QStringLiteral("ASI"), input_);
  }
  oldPid_ = new QLineEdit(this);
  // A passthrough row with both PIDs zero counts as new and shows an empty field rather than "0";
  // filter mode always shows the hex value.
  if (!row.entry.oldPid && !row.entry.newPid && mode == Mode::kPassthrough) oldPid_->clear();
  else oldPid_->setText(hex(row.entry.oldPid));
  form->addRow(mode == Mode::kFilter ? QStringLiteral("Filter PID:0X") : QStringLiteral("Old PID:0X"), oldPid_);
  if (mode == Mode::kPassthrough) {
    newPid_ = new QLineEdit(this);
    // The same rule applies here: the new PID field stays empty when both PIDs are zero.
    if (row.entry.oldPid || row.entry.newPid) newPid_->setText(hex(row.entry.newPid));
    form->addRow(QStringLiteral("New PID:0X"), newPid_);
  }
  if (outputs == Outputs::kOutAsi) {
    outAsi_ = new QComboBox(this);
    outAsi_->addItems({QStringLiteral("A"), QStringLiteral("B")});
    // An out of 2 selects "B"; any other value, including 0, selects "A".
    outAsi_->setCurrentIndex(row.out == 2 ? 1 : 0);
    form->addRow(QStringLiteral("Out ASI"), outAsi_);
  } else if (outputs == Outputs::kMask) {
    auto* boxes = new QHBoxLayout;
    for (int bit = 0; bit < 4; ++bit) {
      auto* box = new QCheckBox(QStringLiteral("C-%1").arg(bit + 1), this);
      // Box n mirrors bit n of the output mask, for example outputs 0b0101 checks C-1 and C-3.
      box->setChecked(row.entry.outputs & (1u << bit));
      mask_.push_back(box);
      boxes->addWidget(box);
    }
    form->addRow(boxes);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CMuxPidAddDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMuxPidAddDlg::reject);
}

void CMuxPidAddDlg::accept() {
  // Works on a copy so that the early return below leaves row_ untouched.
  PidRow row = row_;
  FieldResult result = ParsePidEntry(oldPid_->text().toStdString(),
                                     mode_ == Mode::kFilter ? "Please input the PID." : "Please input the old PID.",
                                     row.entry.oldPid);
  // The new PID is parsed only when the old one succeeded and the field exists, so only the first
  // refusal's message is shown.
  if (result && newPid_) result = ParsePidEntry(newPid_->text().toStdString(), "Please input the new PID.", row.entry.newPid);
  if (!result) {
    prompter_.Message(this, QString::fromStdString(result.message));
    return;
  }
  // Combo indices are zero-based, while stored input and out values are 1-based.
  if (input_) row.entry.input = unsigned(input_->currentIndex()) + 1;
  if (outAsi_) row.out = unsigned(outAsi_->currentIndex()) + 1;
  if (!mask_.empty()) {
    // The mask is rebuilt from zero so that unchecked boxes clear their bits.
    row.entry.outputs = 0;
    for (std::size_t bit = 0; bit < mask_.size(); ++bit)
      if (mask_[bit]->isChecked()) row.entry.outputs |= 1u << bit;
  }
  row_ = row;
  QDialog::accept();
}

// Builds the passthrough dialog with 64 inputs, two-digit labels and the output mask boxes.
CMuxPidAddDlg1::CMuxPidAddDlg1(PidRow& row, Prompter& prompter, QWidget* parent)
    : CMuxPidAddDlg(row, Mode::kPassthrough, Outputs::kMask, prompter, kIpInputs, true, parent) {}
