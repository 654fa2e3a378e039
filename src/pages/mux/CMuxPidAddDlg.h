#pragma once
#include <QDialog>
#include <vector>

#include "pages/mux/CMuxPidListView.h"

class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Add PID": one row of a PID list. Filter mode asks only for the PID (and
// "Out ASI" on the two-output multiplexer); passthrough mode for the input,
// the old and the new PID and either "Out ASI" or the output mask boxes
// "C-1" to "C-4". OK keeps the dialog open until every PID is accepted.
class CMuxPidAddDlg : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { kFilter, kPassthrough };
  enum class Outputs { kNone, kOutAsi, kMask };

  CMuxPidAddDlg(PidRow& row, Mode mode, Outputs outputs, Prompter& prompter, QWidget* parent = nullptr);

  QComboBox* inputCombo() const { return input_; }
  QLineEdit* oldPidEdit() const { return oldPid_; }
  QLineEdit* newPidEdit() const { return newPid_; }
  QComboBox* outAsiCombo() const { return outAsi_; }
  QCheckBox* maskBox(int bit) const { return mask_[std::size_t(bit)]; }

  void accept() override;

 protected:
  // Inputs 1 to `count`, labelled by `format` ("%1" or "%1" zero-padded).
  CMuxPidAddDlg(PidRow& row, Mode mode, Outputs outputs, Prompter& prompter, unsigned inputs, bool padded,
                QWidget* parent);

 private:
  PidRow& row_;
  Mode mode_;
  Prompter& prompter_;
  QComboBox* input_ = nullptr;
  QLineEdit* oldPid_ = nullptr;
  QLineEdit* newPid_ = nullptr;
  QComboBox* outAsi_ = nullptr;
  std::vector<QCheckBox*> mask_;
};

// The same dialog for the chunked passthrough page: inputs 01 to 64.
class CMuxPidAddDlg1 : public CMuxPidAddDlg {
  Q_OBJECT

 public:
  CMuxPidAddDlg1(PidRow& row, Prompter& prompter, QWidget* parent = nullptr);
};
