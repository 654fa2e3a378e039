/*
 * Dialog taking a descriptor's type and hex data for a PSI descriptor list. accept() hands both
 * texts to the PSI dialog check; a non-empty error is shown through the prompter and keeps the
 * dialog open, otherwise the whole checked result is moved into descriptor_ before the dialog
 * closes.
 */
#include "pages/mux/CPsiAddDescriptor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "workspace/Prompter.h"

CPsiAddDescriptor::CPsiAddDescriptor(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Add Descriptor"));
  auto* form = new QFormLayout(this);
  type_ = new QLineEdit(this);
  data_ = new QLineEdit(this);
  form->addRow(QStringLiteral("Type:"), type_);
  form->addRow(QStringLiteral("Data:0x"), data_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &CPsiAddDescriptor::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(box);
}

void CPsiAddDescriptor::accept() {
  auto checked = PsiDialogChecks::CheckDescriptor(type_->text().toStdString(), data_->text().toStdString());
  if (!checked.error.empty()) {
    prompter_.Message(this, QString::fromStdString(checked.error));
    return;
  }
  descriptor_ = std::move(checked);
  QDialog::accept();
}
