/*
 * Dialog asking for a private descriptor's tag and data as hex text, prefilled from an existing
 * descriptor when one is given. OK runs both texts through the NIT dialog check; on an error the
 * message is shown and the dialog stays open, otherwise the checked descriptor is kept for
 * descriptor().
 */
#include "pages/mux/CNetworkDescriptor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "workspace/Prompter.h"

CNetworkDescriptor::CNetworkDescriptor(Prompter& prompter, QWidget* parent, const NitPrivateDescriptor* initial)
    : QDialog(parent), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Network Descriptor"));
  auto* form = new QFormLayout(this);
  tag_ = new QLineEdit(this);
  data_ = new QLineEdit(this);
  form->addRow(QStringLiteral("Tag:0X"), tag_);
  form->addRow(QStringLiteral("Data:0X"), data_);
  if (initial) {
    // The tag is shown in uppercase hex with no prefix, matching the "0X" already in the row
    // label.
    tag_->setText(QString::asprintf("%X", initial->tag));
    data_->setText(QString::fromStdString(initial->hexData));
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &CNetworkDescriptor::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(box);
}

void CNetworkDescriptor::accept() {
  const auto checked = NitDialogChecks::CheckPrivateDescriptor(tag_->text().toStdString(), data_->text().toStdString());
  if (!checked.error.empty()) {
    prompter_.Message(this, QString::fromStdString(checked.error));
    return;
  }
  descriptor_ = checked.descriptor;
  QDialog::accept();
}
