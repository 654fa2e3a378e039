/*
 * Edits one frequency node name in a single line edit, with the window title chosen by Mode. The
 * caller presets the name with SetNodeName and reads it back with NodeName once the dialog was
 * accepted. accept() guards OK with two checks, reports each refusal through the Prompter and
 * leaves the dialog open.
 */
#include "workspace/CAddPlaceDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/DeviceRecord.h"
#include "workspace/Prompter.h"

CAddPlaceDlg::CAddPlaceDlg(Prompter& prompter, Mode mode, QWidget* parent)
    : QDialog(parent), prompter_(prompter), name_(new QLineEdit(this)) {
  setWindowTitle(mode == Mode::kAdd ? tr("Add Frequency Node") : tr("Edit Frequency Node"));
  name_->setObjectName(QStringLiteral("nodeName"));
  // The limit counts characters while the file limit counts UTF-8 bytes, so a name within this cap
  // can still fail the byte check in accept().
  name_->setMaxLength(int(DeviceRecord::kMaxNameLength));
  auto* form = new QFormLayout;
  form->addRow(tr("Node Name"), name_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CAddPlaceDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CAddPlaceDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

void CAddPlaceDlg::SetNodeName(const QString& name) { name_->setText(name); }

QString CAddPlaceDlg::NodeName() const { return name_->text(); }

void CAddPlaceDlg::accept() {
  // The text is not trimmed, so a name of spaces alone passes this check.
  if (name_->text().isEmpty()) {
    prompter_.Message(this, tr("Frequency Node should not be empty!"));
    return;
  }
  // The file holds 47 bytes of name; a longer (non-ASCII) name would be cut.
  if (name_->text().toUtf8().size() > qsizetype(DeviceRecord::kMaxNameLength)) {
    prompter_.Message(this, tr("Frequency Node should not be longer than 47 bytes!"));
    return;
  }
  // Only reached when both checks pass, so an accepted dialog always yields a non-empty name of at
  // most kMaxNameLength UTF-8 bytes.
  QDialog::accept();
}
