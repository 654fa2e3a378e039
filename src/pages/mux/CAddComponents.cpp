/*
 * Dialog for one stream element: its type and PID, plus any number of descriptor rows.
 * PsiDialogChecks::CheckDescriptorRow checks each row before it enters the table. OK then runs
 * CheckElement over the type, the PID and all rows. Any error goes to the prompter and leaves the
 * dialog open; only a passing check stores the element and closes the dialog.
 */
#include "pages/mux/CAddComponents.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "workspace/Prompter.h"

CAddComponents::CAddComponents(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Add Element"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  type_ = new QLineEdit(this);
  // These lengths cap what can be typed: two characters for the type and four for the PID. The
  // content itself is checked by CheckElement on OK.
  type_->setMaxLength(2);
  pid_ = new QLineEdit(this);
  pid_->setMaxLength(4);
  form->addRow(QStringLiteral("Elem. Type:(0X)"), type_);
  form->addRow(QStringLiteral("PID(0x):"), pid_);
  layout->addLayout(form);

  list_ = new QTableWidget(0, 2, this);
  list_->setHorizontalHeaderLabels({QStringLiteral("Descriptor Type(0X)"), QStringLiteral("Descriptor Data(0X)")});
  list_->setColumnWidth(0, 100);
  list_->setColumnWidth(1, 350);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setShowGrid(true);
  // Rows cannot be edited in place, so every row in the table came through AddDescriptorRow and
  // passed its check.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(list_);

  auto* rowForm = new QFormLayout;
  descriptorType_ = new QLineEdit(this);
  descriptorType_->setMaxLength(2);
  descriptorData_ = new QLineEdit(this);
  descriptorData_->setMaxLength(256);
  rowForm->addRow(QStringLiteral("Descriptor Type(0X)"), descriptorType_);
  rowForm->addRow(QStringLiteral("Descriptor Data(0X)"), descriptorData_);
  layout->addLayout(rowForm);
  auto* add = new QPushButton(QStringLiteral("Add Descriptor"), this);
  layout->addWidget(add);
  connect(add, &QPushButton::clicked, this, [this] { AddDescriptorRow(); });

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Routed to the overridden accept so OK validates before closing.
  connect(box, &QDialogButtonBox::accepted, this, &CAddComponents::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

bool CAddComponents::AddDescriptorRow() {
  const std::string type = descriptorType_->text().toStdString();
  const std::string data = descriptorData_->text().toStdString();
  if (const auto error = PsiDialogChecks::CheckDescriptorRow(type, data); !error.empty()) {
    prompter_.Message(this, QString::fromStdString(error));
    return false;
  }
  const int row = list_->rowCount();
  list_->insertRow(row);
  // Stored in upper case, which is the text accept later hands to CheckElement.
  list_->setItem(row, 0, new QTableWidgetItem(descriptorType_->text().toUpper()));
  list_->setItem(row, 1, new QTableWidgetItem(descriptorData_->text().toUpper()));
  return true;
}

void CAddComponents::accept() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < list_->rowCount(); ++row)
    rows.emplace_back(list_->item(row, 0)->text().toStdString(), list_->item(row, 1)->text().toStdString());
  auto element = PsiDialogChecks::CheckElement(type_->text().toStdString(), pid_->text().toStdString(), rows);
  if (!element.error.empty()) {
    prompter_.Message(this, QString::fromStdString(element.error));
    return;
  }
  // element_ changes only on success; a failed OK keeps the previous value.
  element_ = std::move(element);
  QDialog::accept();
}
