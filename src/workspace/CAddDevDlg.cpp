/*
 * Collects a device's type, name, IPv4 address and port for adding or editing. The constructor
 * fills the type list from the catalogue and starts with no type selected and the default port.
 * Preset copies an existing device into the fields. accept() refuses an empty name, a missing
 * type, an unusable port or a name too long for the file, and keeps the dialog open. Fields() then
 * reads back what was entered.
 */
#include "workspace/CAddDevDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

#include "model/DeviceCatalogue.h"
#include "model/DeviceRecord.h"
#include "model/Ipv4Address.h"
#include "workspace/Prompter.h"

namespace {

// The port as typed, when it is a number of the field's range.
std::optional<std::uint16_t> ParsePort(const QString& text) {
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  // Zero and anything above 65535 are refused, e.g. "70000" gives nothing. Text that is not a
  // number also gives nothing; so does empty text, since toULongLong then reports failure.
  if (!ok || value == 0 || value > 65535) return std::nullopt;
  return std::uint16_t(value);
}

}  // namespace

CAddDevDlg::CAddDevDlg(Prompter& prompter, Mode mode, QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      type_(new QComboBox(this)),
      name_(new QLineEdit(this)),
      ip_(new QLineEdit(this)),
      port_(new QLineEdit(this)) {
  setWindowTitle(mode == Mode::kAdd ? tr("Add Device") : tr("Edit Device"));
  type_->setObjectName(QStringLiteral("deviceType"));
  for (const DeviceTypeInfo& info : DeviceTypes())
    type_->addItem(QString::fromUtf8(info.name.data(), qsizetype(info.name.size())));
  // Starting with no selection makes the user choose a type before OK is accepted.
  type_->setCurrentIndex(-1);
  name_->setObjectName(QStringLiteral("deviceName"));
  name_->setMaxLength(int(DeviceRecord::kMaxNameLength));
  ip_->setObjectName(QStringLiteral("ipAddress"));
  port_->setObjectName(QStringLiteral("port"));
  // Digits only; the range is checked on OK so that a wrong number is named,
  // not cut.
  port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), port_));
  port_->setText(QString::number(kDefaultPort));

  auto* form = new QFormLayout;
  form->addRow(tr("Device Type"), type_);
  form->addRow(tr("Device Name"), name_);
  form->addRow(tr("IP Address"), ip_);
  form->addRow(tr("Port:"), port_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CAddDevDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CAddDevDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

void CAddDevDlg::Preset(const DeviceNode& device) {
  name_->setText(QString::fromStdString(device.deviceName));
  ip_->setText(QString::fromStdString(FormatIpv4(device.ipAddress)));
  port_->setText(QString::number(device.port.load()));
  const auto type = FindDeviceType(device.typeCode);
  // A type code the catalogue does not know leaves the list with no selection, so OK asks for a
  // type again.
  type_->setCurrentIndex(type ? type.position : -1);
}

DeviceFields CAddDevDlg::Fields() const {
  DeviceFields fields;
  fields.deviceName = name_->text().toStdString();
  const auto type = FindDeviceTypeByName(type_->currentText().toStdString());
  // A type name not found in the catalogue gives code 0.
  fields.typeCode = type ? type->typeCode : 0;
  fields.ipAddress = ParseIpv4OrBroadcast(ip_->text().toStdString());
  // An unusable port becomes 0; accept() does not let such a value through.
  fields.port = ParsePort(port_->text()).value_or(0);
  return fields;
}

void CAddDevDlg::accept() {
  if (name_->text().isEmpty()) {
    prompter_.Message(this, tr("Device Name should not be empty!"));
    return;
  }
  if (type_->currentIndex() < 0) {
    prompter_.Message(this, tr("Please select device type!"));
    return;
  }
  if (!ParsePort(port_->text())) {
    prompter_.Message(this, tr("Port range should be between 0-65535!"));
    return;
  }
  // The file holds 47 bytes of name; a longer (non-ASCII) name would be cut.
  if (name_->text().toUtf8().size() > qsizetype(DeviceRecord::kMaxNameLength)) {
    prompter_.Message(this, tr("Device Name should not be longer than 47 bytes!"));
    return;
  }
  // All four checks passed, in the order name, type, port, name length, so the dialog closes as
  // accepted.
  QDialog::accept();
}
