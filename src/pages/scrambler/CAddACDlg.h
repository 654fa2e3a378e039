#pragma once
#include <QDialog>
#include <optional>

#include "pages/scrambler/AcEntryForm.h"

class Prompter;
class QLineEdit;
class QPushButton;

// Edits one access-criteria entry: number (shown), name, data as hexadecimal
// text, ECM ID. "OK" checks the boxes in order; a refusal shows its message
// and the dialog stays open.
class CAddACDlg : public QDialog {
  Q_OBJECT

 public:
  CAddACDlg(Prompter& prompter, int number, const AcEntryForm& preset, bool editing, QWidget* parent = nullptr);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* dataEdit() const { return data_; }
  QLineEdit* ecmIdEdit() const { return ecmId_; }
  QPushButton* okButton() const { return ok_; }
  // The entry "OK" accepted.
  const std::optional<AcEntry>& entry() const { return entry_; }

 private:
  void OnOk();

  Prompter& prompter_;
  QLineEdit* name_;
  QLineEdit* data_;
  QLineEdit* ecmId_;
  QPushButton* ok_;
  std::optional<AcEntry> entry_;
};
