/*
 * Builds a form of four line edits filled from the AcEntryForm preset. On "OK" it copies their
 * texts into a fresh AcEntryForm whose Parse makes every check. A message from Parse is shown and
 * the dialog stays open; a parsed entry is kept in entry_ and the dialog is accepted.
 */
#include "pages/scrambler/CAddACDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/Prompter.h"

CAddACDlg::CAddACDlg(Prompter& prompter, int number, const AcEntryForm& preset, bool editing, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setWindowTitle(editing ? QStringLiteral("Edit AC") : QStringLiteral("Add AC"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("AC NO."), new QLabel(QString::number(number), this));
  name_ = new QLineEdit(QString::fromStdString(preset.name), this);
  // The box limits only cap typing; the limits an entry must meet are checked by Parse.
  name_->setMaxLength(256);
  form->addRow(QStringLiteral("AC Index"), name_);
  data_ = new QLineEdit(QString::fromStdString(preset.dataText), this);
  data_->setMaxLength(512);
  form->addRow(QStringLiteral("AC Data"), data_);
  ecmId_ = new QLineEdit(QString::fromStdString(preset.ecmIdText), this);
  // Four characters hold a 16-bit ID written in hex.
  ecmId_->setMaxLength(4);
  form->addRow(QStringLiteral("ECM ID(0x)"), ecmId_);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  // "OK" goes to OnOk rather than straight to accept, so a refused parse keeps the dialog open;
  // only Cancel's rejected signal closes it unaccepted.
  connect(ok_, &QPushButton::clicked, this, &CAddACDlg::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void CAddACDlg::OnOk() {
  AcEntryForm form;
  form.name = name_->text().toStdString();
  form.dataText = data_->text().toStdString();
  form.ecmIdText = ecmId_->text().toStdString();
  // Parse gives either a message string or the AcEntry, which std::get_if and std::get tell apart.
  auto parsed = form.Parse();
  if (const auto* message = std::get_if<std::string>(&parsed)) {
    prompter_.Message(this, QString::fromStdString(*message));
    return;
  }
  entry_ = std::get<AcEntry>(parsed);
  accept();
}
