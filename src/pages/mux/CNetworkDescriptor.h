/*
 * Declares the private-descriptor dialog; descriptor() holds a checked value only after accept()
 * has passed, and the edit accessors let callers fill or read the two fields directly.
 */
#pragma once
#include <QDialog>

#include "pages/mux/NitDialogChecks.h"

class Prompter;
class QLineEdit;

// "Network Descriptor": a private descriptor's tag and data.
class CNetworkDescriptor : public QDialog {
  Q_OBJECT
 public:
  CNetworkDescriptor(Prompter& prompter, QWidget* parent = nullptr, const NitPrivateDescriptor* initial = nullptr);
  QLineEdit* tagEdit() const { return tag_; }
  QLineEdit* dataEdit() const { return data_; }
  const NitPrivateDescriptor& descriptor() const { return descriptor_; }
  void accept() override;

 private:
  Prompter& prompter_;
  QLineEdit* tag_;
  QLineEdit* data_;
  NitPrivateDescriptor descriptor_;
};
