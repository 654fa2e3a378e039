/*
 * Shows one CAS's access-criteria entries as a tree list and passes each button's request to the
 * AcEntryList in entries_. That list does the adding, replacing, removing, loading and encoding.
 * The dialog itself only asks the operator, reports refusals through the Prompter, and rebuilds
 * the list with Fill after every accepted change. The public constructor first delegates to the
 * protected one for the AC-table form, then builds the widgets, then decodes the page's table and
 * ECM-ID table. Entries are edited through editor_, which by default opens a CAddACDlg. "OK"
 * encodes the entries into table_ and ecmTable_ for the caller to read.
 */
#include "pages/scrambler/CACListDlg.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/AtomicFile.h"
#include "pages/scrambler/CAddACDlg.h"
#include "workspace/Prompter.h"

namespace {

// Writes two hex digits per byte with no separator, in upper or lower case as asked; for example
// {0x0A, 0xFF} gives "0AFF" or "0aff".
QString HexBytes(const std::vector<std::uint8_t>& bytes, bool upper) {
  QString text;
  for (std::uint8_t b : bytes) text += QString::asprintf(upper ? "%02X" : "%02x", b);
  return text;
}

const QString kFilter = QStringLiteral("*.ac (*.ac)");

}  // namespace

// Delegating first sets form_ and entries_, which Build reads through sasForm(). Build must run
// before LoadTable because Fill writes into list_.
CACListDlg::CACListDlg(Prompter& prompter, int cas, std::vector<std::uint8_t> table,
                       std::vector<std::uint8_t> ecmTable, QWidget* parent)
    : CACListDlg(prompter, cas, AcEntryList::Form::kAcTable, parent) {
  Build();
  LoadTable(table, ecmTable);
}

// This constructor builds no widgets, so a derived dialog must call Build and LoadTable itself.
// The default editor runs a modal CAddACDlg and gives nullopt on cancel, otherwise the entry that
// dialog kept on its "OK".
CACListDlg::CACListDlg(Prompter& prompter, int cas, AcEntryList::Form form, QWidget* parent)
    : QDialog(parent), prompter_(prompter), cas_(cas), form_(form), entries_(form) {
  editor_ = [this](const AcEntryForm& preset, int number, bool editing) -> std::optional<AcEntry> {
    CAddACDlg dialog(prompter_, number, preset, editing, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.entry();
  };
}

void CACListDlg::Build() {
  setWindowTitle(QStringLiteral("AC Table"));
  auto* layout = new QVBoxLayout(this);
  // For cas 0 the label reads "Channel: 1 AC Table", because the channel is shown counting from 1.
  layout->addWidget(new QLabel(QStringLiteral("%1: %2 %3").arg(QStringLiteral("Channel")).arg(cas_ + 1).arg(
                                   QStringLiteral("AC Table")),
                               this));
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  // The SAS form has three columns and no ECM ID column; Fill adds the fourth value only for the
  // AC-table form, so the rows match the headers.
  list_->setHeaderLabels(sasForm() ? QStringList{"NO.", "AC Name", "AC Data"}
                                   : QStringList{"AC NO.", "AC Index", "AC Data", "ECM ID(0x)"});
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  // Each button's text is also set as its object name, so button() can find it with findChild; the
  // buttons appear in the row in this order.
  const std::pair<QString, void (CACListDlg::*)()> buttons[] = {
      {"Add", &CACListDlg::OnAdd},   {"Edit", &CACListDlg::OnEdit}, {"Delete", &CACListDlg::OnDelete},
      {"Load", &CACListDlg::OnLoad}, {"Save", &CACListDlg::OnSave}, {"OK", &CACListDlg::OnOk}};
  for (const auto& [text, slot] : buttons) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(text);
    connect(b, &QPushButton::clicked, this, slot);
    row->addWidget(b);
  }
  // Cancel rejects without running OnOk, so table_ and ecmTable_ stay empty.
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  layout->addLayout(row);
  resize(560, 360);
}

QPushButton* CACListDlg::button(const QString& text) const { return findChild<QPushButton*>(text); }

void CACListDlg::LoadTable(const std::vector<std::uint8_t>& table, const std::vector<std::uint8_t>& ecmTable) {
  // A decode fault does not discard the entries read before it: the operator is told the fault's
  // text and byte offset, and the list is still filled.
  if (auto fault = entries_.LoadTable(table, ecmTable))
    prompter_.Message(this, QStringLiteral("The AC table ends early: %1 (byte %2).")
                                .arg(QString::fromStdString(fault->text))
                                .arg(fault->offset));
  Fill();
}

void CACListDlg::Fill() {
  list_->clear();
  // The number column counts rows from 1 and does not depend on the entries' contents.
  int number = 1;
  for (const AcEntry& e : entries_.entries()) {
    QStringList columns{QString::number(number++), QString::fromStdString(AcNameText(e.name)),
                        HexBytes(e.data, sasForm())};
    // Shown as hex without leading zeros; for example ID 0x1A reads "1a".
    if (!sasForm()) columns << QString::number(e.ecmId, 16);
    list_->addTopLevelItem(new QTreeWidgetItem(columns));
  }
}

int CACListDlg::SelectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  // Gives -1 when no item is current; Edit and Delete return on a negative row.
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void CACListDlg::OnAdd() {
  std::string message;
  // CanAdd is asked before the editor opens, so the operator is not asked to type an entry that
  // cannot be kept; Add may still refuse the entry with its own message.
  if (!entries_.CanAdd(message)) {
    prompter_.Message(this, QString::fromStdString(message));
    return;
  }
  // The new entry's number is one past the current count; with 3 entries the editor shows number
  // 4.
  const auto entry = editor_(AcEntryForm{}, int(entries_.entries().size()) + 1, false);
  if (!entry) return;
  if (auto refused = entries_.Add(*entry)) {
    prompter_.Message(this, QString::fromStdString(*refused));
    return;
  }
  Fill();
}

void CACListDlg::OnEdit() {
  const int row = SelectedRow();
  if (row < 0) return;
  AcEntryForm preset = AcEntryForm::FromEntry(entries_.entries()[std::size_t(row)]);
  // In the SAS form the ECM ID box is preset to "1", so the form's Parse always gets an ID to read
  // even though SAS tables keep none.
  if (sasForm()) preset.ecmIdText.assign(1, '1');
  const auto entry = editor_(preset, row + 1, true);
  if (!entry) return;
  if (auto refused = entries_.Replace(std::size_t(row), *entry)) {
    prompter_.Message(this, QString::fromStdString(*refused));
    return;
  }
  Fill();
  // Fill replaced every item, so the edited row is made current again.
  list_->setCurrentItem(list_->topLevelItem(row));
}

void CACListDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The name is taken before the entry is removed so the question can show it.
  const QString name = QString::fromStdString(AcNameText(entries_.entries()[std::size_t(row)].name));
  const QString question = QStringLiteral("%1 '%2' %3").arg(QStringLiteral("Are you sure to delete"), name, "?");
  if (!prompter_.Confirm(this, question, QStringLiteral("Are you sure to delete"))) return;
  // The selected entry, not the first of its name.
  entries_.Remove(std::size_t(row));
  Fill();
}

void CACListDlg::OnLoad() {
  const QString path = prompter_.OpenFileName(this, QStringLiteral("Load"), kFilter, AcListFile::kExtension);
  if (path.isEmpty()) return;
  auto read = AcListFile::ReadFileBytes(QFile::encodeName(path).toStdString());
  if (const auto* message = std::get_if<std::string>(&read)) {
    prompter_.Message(this, QString::fromStdString(*message));
    return;
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(read);
  // A file longer than AcListFile::kSize asks before it is read on; answering no leaves the list
  // untouched.
  if (bytes.size() > AcListFile::kSize &&
      !prompter_.Confirm(this, QStringLiteral("File length more than 2K! please confirm the file is correct, continue?"),
                         QStringLiteral("File confirm")))
    return;
  // A refusal from LoadFile is shown and the list is not refilled.
  if (auto refused = entries_.LoadFile(bytes)) {
    prompter_.Message(this, QString::fromStdString(*refused));
    return;
  }
  Fill();
}

void CACListDlg::OnSave() {
  const QString path = prompter_.SaveFileName(this, QStringLiteral("Save"), kFilter, AcListFile::kExtension,
                                              AcListFile::kDefaultName);
  if (path.isEmpty()) return;
  std::string error;
  // The bytes of entries_.File() are written through WriteFileAtomically; on failure its error
  // text is shown and the dialog stays open.
  if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), entries_.File(), &error)) {
    prompter_.Message(this, QString::fromStdString(error));
    return;
  }
  // The SAS list confirms itself on saving, as its "OK" would.
  if (sasForm()) OnOk();
}

void CACListDlg::OnOk() {
  // The tables are encoded from the entries as they are when "OK" is pressed; table() and
  // ecmTable() hand these back.
  table_ = entries_.Table();
  ecmTable_ = entries_.EcmTable();
  accept();
}
