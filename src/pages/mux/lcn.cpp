/*
 * Dialog for one logical channel number entry. It fills its edits from an optional existing entry.
 * On OK it passes the raw texts and the Hex/Decimal choice to NitDialogChecks::CheckLcn. If the
 * check reports an error, the dialog stays open and shows the error. Otherwise it stores the
 * checked entry and closes.
 */
#include "pages/mux/lcn.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "workspace/Prompter.h"

lcn::lcn(Prompter& prompter, bool nordig87, bool nordigV21, QWidget* parent, const NitLcnEntry* initial)
    : QDialog(parent), prompter_(prompter), nordig87_(nordig87), nordigV21_(nordigV21) {
  setWindowTitle(QStringLiteral("LCN"));
  auto* form = new QFormLayout(this);
  serviceId_ = new QLineEdit(QStringLiteral("0000"), this);
  // Five characters leave room for a decimal value, while the hex default shows four digits.
  serviceId_->setMaxLength(5);
  lcn_ = new QLineEdit(QStringLiteral("000"), this);
  lcn_->setMaxLength(5);
  form->addRow(QStringLiteral("Service ID:"), serviceId_);
  form->addRow(QStringLiteral("LCN:"), lcn_);
  auto* radios = new QHBoxLayout;
  hex_ = new QRadioButton(QStringLiteral("Hex"), this);
  decimal_ = new QRadioButton(QStringLiteral("Decimal"), this);
  hex_->setChecked(true);
  radios->addWidget(hex_);
  radios->addWidget(decimal_);
  form->addRow(radios);
  auto* nordig = new QGroupBox(QStringLiteral("NORDIG (Decimal)"), this);
  auto* nordigForm = new QFormLayout(nordig);
  listId_ = new QLineEdit(this);
  listName_ = new QLineEdit(this);
  country_ = new QLineEdit(this);
  nordigForm->addRow(QStringLiteral("Channel list id:"), listId_);
  nordigForm->addRow(QStringLiteral("Channel list name:"), listName_);
  nordigForm->addRow(QStringLiteral("Country Code:"), country_);
  // The NORDIG fields can be edited only when nordig87 is set. nordigV21 is used only by the check
  // on OK.
  nordig->setEnabled(nordig87);
  form->addRow(nordig);
  if (initial) {
    // Existing values appear as zero-padded hex to match the default Hex choice: service 0x1A
    // shows as "001A" and LCN 5 as "005". List id and country code appear in decimal, as the group
    // title says.
    serviceId_->setText(QString::asprintf("%04X", initial->serviceId));
    lcn_->setText(QString::asprintf("%03X", initial->lcn));
    listId_->setText(QString::number(initial->listId));
    listName_->setText(QString::fromStdString(initial->listName));
    country_->setText(QString::number(initial->countryCode));
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK goes to lcn::accept rather than QDialog::accept, so the input is checked before the dialog
  // can close.
  connect(box, &QDialogButtonBox::accepted, this, &lcn::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(box);
}

void lcn::accept() {
  NitDialogChecks::LcnInput input{serviceId_->text().toStdString(), lcn_->text().toStdString(),
                                  decimal_->isChecked(), listId_->text().toStdString(),
                                  listName_->text().toStdString(), country_->text().toStdString()};
  const auto checked = NitDialogChecks::CheckLcn(input, nordig87_, nordigV21_);
  // On an error the dialog stays open and entry_ keeps whatever it held before.
  if (!checked.error.empty()) {
    prompter_.Message(this, QString::fromStdString(checked.error));
    return;
  }
  // entry_ is assigned only here, after a check with no error.
  entry_ = checked.entry;
  QDialog::accept();
}
