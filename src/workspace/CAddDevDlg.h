#pragma once
#include <QDialog>

#include "model/Inventory.h"

class QComboBox;
class QLineEdit;
class Prompter;

// Add or edit a device: type, name, IP address and port. OK checks the name,
// the type and the port in that order; a refused entry keeps the dialog open.
class CAddDevDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { kAdd, kEdit };
  static constexpr int kDefaultPort = 2009;

  CAddDevDlg(Prompter& prompter, Mode mode, QWidget* parent = nullptr);

  // Fills the fields from an existing device (the Edit path).
  void Preset(const DeviceNode& device);
  // The entered device; meaningful after the dialog was accepted. Text that is
  // not a dotted address becomes 255.255.255.255.
  DeviceFields Fields() const;

  QComboBox* typeBox() const { return type_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* ipEdit() const { return ip_; }
  QLineEdit* portEdit() const { return port_; }

  void accept() override;

 private:
  Prompter& prompter_;
  QComboBox* type_;
  QLineEdit* name_;
  QLineEdit* ip_;
  QLineEdit* port_;
};
