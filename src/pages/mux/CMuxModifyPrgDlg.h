#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "pages/mux/MuxProgramEdit.h"

class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class WireRecord;

// "Edit": the program dialog of the multiplex pages. It edits a
// MuxProgramEdit of a program record: name, service id, the output PID of
// each CA entry and stream, and on devices with IP outputs the IP output
// index. OK writes the record only when every value is accepted; a refused
// value is reported and the dialog stays open.
class CMuxModifyPrgDlg : public QDialog {
  Q_OBJECT

 public:
  struct Options {
    bool keepCodeType = false;
    unsigned ipIndexLimit = 0;  // 0: no "IP Output Index:"; else 64 or 128
    bool pmtPcrPids = false;    // "PMT PID:0x" and "PCR PID:0x" edited too
    // Label of stream `number` (1-based) in the element list; empty: "%d:%s"
    // with the stream type's name.
    std::function<QString(int number, std::uint8_t type)> streamLabel;
  };

  CMuxModifyPrgDlg(WireRecord& record, Options options, Prompter& prompter, QWidget* parent = nullptr);

  // The edit as the controls hold it now (tests drive the controls).
  MuxProgramEdit CurrentEdit();
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* serviceIdEdit() const { return serviceId_; }
  QLineEdit* pmtPidEdit() const { return pmtPid_; }
  QLineEdit* pcrPidEdit() const { return pcrPid_; }
  QComboBox* caCombo() const { return caList_; }
  QLineEdit* caPidEdit() const { return caPid_; }
  QComboBox* elementCombo() const { return elements_; }
  QLineEdit* elementPidEdit() const { return elementPid_; }
  QComboBox* ipIndexCombo() const { return ipIndex_; }

  void accept() override;

 private:
  void StoreShown();
  void ShowCa(int index);
  void ShowElement(int index);

  WireRecord& record_;
  Options options_;
  Prompter& prompter_;
  MuxProgramEdit edit_;
  int shownCa_ = -1;
  int shownElement_ = -1;
  QLineEdit* name_ = nullptr;
  QLineEdit* serviceId_ = nullptr;
  QLineEdit* pmtPid_ = nullptr;
  QLineEdit* pcrPid_ = nullptr;
  QComboBox* caList_ = nullptr;
  QLineEdit* caPid_ = nullptr;
  QComboBox* elements_ = nullptr;
  QLabel* elementNumber_ = nullptr;
  QLineEdit* elementPid_ = nullptr;
  QComboBox* ipIndex_ = nullptr;
};
