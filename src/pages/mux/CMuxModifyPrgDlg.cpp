/*
 * Builds the program edit dialog from a MuxProgramEdit taken from the record. One PID field serves
 * the whole CA list and another serves the whole element list, and each field's text is swapped in
 * and out as the selection moves. shownCa_ and shownElement_ name the entry whose PID each field
 * holds, and StoreShown copies the field back into edit_ before any switch and before the edit is
 * read. On OK, CurrentEdit gathers every control into edit_ and Apply writes it to the record.
 */
#include "pages/mux/CMuxModifyPrgDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "wire/WireRecord.h"
#include "workspace/Prompter.h"

CMuxModifyPrgDlg::CMuxModifyPrgDlg(WireRecord& record, Options options, Prompter& prompter, QWidget* parent)
    : QDialog(parent), record_(record), options_(std::move(options)), prompter_(prompter),
      edit_(MuxProgramEdit::FromRecord(record, options_.keepCodeType)) {
  setWindowTitle(QStringLiteral("Edit"));
  auto* form = new QFormLayout(this);
  name_ = new QLineEdit(QString::fromStdString(edit_.name), this);
  serviceId_ = new QLineEdit(QString::fromStdString(edit_.serviceId), this);
  form->addRow(QStringLiteral("Program Name:"), name_);
  form->addRow(QStringLiteral("Service ID:"), serviceId_);
  if (options_.pmtPcrPids) {
    // Set only when the PMT and PCR fields are built, so CurrentEdit has text to put into pmtPid
    // and pcrPid.
    edit_.editPids = true;
    pmtPid_ = new QLineEdit(QString::fromStdString(edit_.pmtPid), this);
    pcrPid_ = new QLineEdit(QString::fromStdString(edit_.pcrPid), this);
    form->addRow(QStringLiteral("PMT PID:0x"), pmtPid_);
    form->addRow(QStringLiteral("PCR PID:0x"), pcrPid_);
  }

  caList_ = new QComboBox(this);
  for (const auto& ca : edit_.cas) caList_->addItem(QString::number(ca.systemId, 16));
  caPid_ = new QLineEdit(this);
  // One field serves every CA entry; four hex digits hold any 13-bit transport stream PID.
  caPid_->setMaxLength(4);
  form->addRow(QStringLiteral("CA:"), caList_);
  form->addRow(QStringLiteral("CA PID:0x"), caPid_);

  elements_ = new QComboBox(this);
  for (std::size_t k = 0; k < edit_.streams.size(); ++k) {
    const int number = int(k) + 1;
    const std::uint8_t type = edit_.streams[k].type;
    elements_->addItem(options_.streamLabel ? options_.streamLabel(number, type)
                                            : QStringLiteral("%1:%2").arg(number).arg(StreamTypeName(type)));
  }
  elementNumber_ = new QLabel(this);
  elementPid_ = new QLineEdit(this);
  elementPid_->setMaxLength(4);
  form->addRow(QStringLiteral("Elements:"), elements_);
  form->addRow(QStringLiteral("Element NO."), elementNumber_);
  form->addRow(QStringLiteral("Element PID:0x"), elementPid_);

  if (options_.ipIndexLimit > 0) {
    ipIndex_ = new QComboBox(this);
    ipIndex_->addItem(QStringLiteral("Disable"));
    // Item i stands for IP output index i, with Disable as 0, so the combo index is the index
    // itself; a limit of 64 gives items 0 to 64.
    for (unsigned i = 1; i <= options_.ipIndexLimit; ++i) ipIndex_->addItem(QStringLiteral("%1-SPTS").arg(i));
    // An index beyond the list stays unselected and goes back as read.
    ipIndex_->setCurrentIndex(edit_.ipIndex <= options_.ipIndexLimit ? int(edit_.ipIndex) : -1);
    form->addRow(QStringLiteral("IP Output Index:"), ipIndex_);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CMuxModifyPrgDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMuxModifyPrgDlg::reject);
  // Switching entries keeps what was typed for the one shown before.
  connect(caList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // StoreShown must run before ShowCa, because ShowCa moves shownCa_ to the new entry and
    // overwrites the field.
    StoreShown();
    ShowCa(index);
  });
  connect(elements_, &QComboBox::currentIndexChanged, this, [this](int index) {
    StoreShown();
    ShowElement(index);
  });
  // The combos got their items before the connections, so the signal of the first selection went
  // unheard. These calls fill the fields for entry 0, or leave them empty and disabled when a list
  // has no entries.
  ShowCa(caList_->currentIndex());
  ShowElement(elements_->currentIndex());
}

void CMuxModifyPrgDlg::StoreShown() {
  // A shown index of -1, from an empty list, stores nothing; trimmed text is stored even when
  // empty.
  if (shownCa_ >= 0 && std::size_t(shownCa_) < edit_.cas.size())
    edit_.cas[std::size_t(shownCa_)].pid = caPid_->text().trimmed().toStdString();
  if (shownElement_ >= 0 && std::size_t(shownElement_) < edit_.streams.size())
    edit_.streams[std::size_t(shownElement_)].pid = elementPid_->text().trimmed().toStdString();
}

void CMuxModifyPrgDlg::ShowCa(int index) {
  shownCa_ = index;
  // An index outside the list clears and disables the field, so nothing can be typed for a
  // nonexistent entry.
  const bool valid = index >= 0 && std::size_t(index) < edit_.cas.size();
  caPid_->setText(valid ? QString::fromStdString(edit_.cas[std::size_t(index)].pid) : QString());
  caPid_->setEnabled(valid);
}

void CMuxModifyPrgDlg::ShowElement(int index) {
  shownElement_ = index;
  const bool valid = index >= 0 && std::size_t(index) < edit_.streams.size();
  // Element numbers count from 1: index 2 shows 3, matching the numbers in the element list.
  elementNumber_->setText(valid ? QString::number(index + 1) : QString());
  elementPid_->setText(valid ? QString::fromStdString(edit_.streams[std::size_t(index)].pid) : QString());
  elementPid_->setEnabled(valid);
}

MuxProgramEdit CMuxModifyPrgDlg::CurrentEdit() {
  // Takes the text of the entry shown now, which no selection change has stored yet.
  StoreShown();
  // The name keeps its spaces; IDs and PIDs are trimmed.
  edit_.name = name_->text().toStdString();
  edit_.serviceId = serviceId_->text().trimmed().toStdString();
  if (pmtPid_) edit_.pmtPid = pmtPid_->text().trimmed().toStdString();
  if (pcrPid_) edit_.pcrPid = pcrPid_->text().trimmed().toStdString();
  // An unselected list (-1, as set for a value past the limit) leaves edit_.ipIndex as read.
  if (ipIndex_ && ipIndex_->currentIndex() >= 0) edit_.ipIndex = unsigned(ipIndex_->currentIndex());
  // edit_ keeps everything gathered, so after a refused OK the next attempt starts from the typed
  // values.
  return edit_;
}

void CMuxModifyPrgDlg::accept() {
  const MuxProgramEdit edit = CurrentEdit();
  // Apply uses the same keepCodeType the record was read with, plus the IP index limit; returning
  // before QDialog::accept keeps the dialog open.
  if (const FieldResult result = edit.Apply(record_, options_.keepCodeType, options_.ipIndexLimit); !result) {
    prompter_.Message(this, QString::fromStdString(result.message));
    return;
  }
  QDialog::accept();
}
