/*
 * Declares the LCN entry dialog. After a successful OK, entry() holds the checked entry. The edit
 * and radio accessors expose the controls that decide it.
 */
#pragma once
#include <QDialog>

#include "pages/mux/NitDialogChecks.h"

class Prompter;
class QLineEdit;
class QRadioButton;

// "LCN": one logical channel number entry.
class lcn : public QDialog {
  Q_OBJECT
 public:
  lcn(Prompter& prompter, bool nordig87, bool nordigV21, QWidget* parent = nullptr,
      const NitLcnEntry* initial = nullptr);
  // entry_ is written only by a successful accept, so read it only after the dialog was accepted.
  const NitLcnEntry& entry() const { return entry_; }
  QLineEdit* serviceIdEdit() const { return serviceId_; }
  QLineEdit* lcnEdit() const { return lcn_; }
  QRadioButton* decimalButton() const { return decimal_; }
  void accept() override;

 private:
  Prompter& prompter_;
  bool nordig87_, nordigV21_;
  QLineEdit* serviceId_;
  QLineEdit* lcn_;
  QRadioButton* hex_;
  QRadioButton* decimal_;
  QLineEdit* listId_;
  QLineEdit* listName_;
  QLineEdit* country_;
  NitLcnEntry entry_;
};
