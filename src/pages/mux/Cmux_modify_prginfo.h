#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "pages/mux/MuxProgramInfoEdit.h"
#include "wire/WireRecord.h"

class QLineEdit;
class QTableWidget;

// "Edit" dialog of the multi-input multiplex pages: the output name, service
// ID, PMT and PCR PIDs, the streams' output PIDs, the four ECM PIDs beside
// the CA entries, and the output selector where the record has one. OK takes
// the values only when all are valid; a refusal is told through `tell` and
// the dialog stays open.
class Cmux_modify_prginfo : public QDialog {
  Q_OBJECT

 public:
  Cmux_modify_prginfo(const WireRecord& record, const QStringList& casTexts,
                      std::function<void(const QString&)> tell, QWidget* parent = nullptr);

  // The record with the dialog's values, once accepted.
  const WireRecord& record() const { return record_; }
  // "[PMT PID:100=>101]..." of the accepted edit.
  const QString& changes() const { return changes_; }

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* serviceIdEdit() const { return serviceId_; }
  QLineEdit* pmtPidEdit() const { return pmtPid_; }
  QLineEdit* pcrPidEdit() const { return pcrPid_; }
  QLineEdit* ecmPidEdit(int cas) const { return ecmPids_[cas]; }
  QLineEdit* selectorEdit() const { return selector_; }
  QTableWidget* streams() const { return streams_; }

  void accept() override;

 private:
  MuxProgramInfoForm ReadForm() const;

  WireRecord record_;
  MuxProgramInfoForm shown_;
  std::function<void(const QString&)> tell_;
  QString changes_;
  QLineEdit* name_;
  QLineEdit* serviceId_;
  QLineEdit* pmtPid_;
  QLineEdit* pcrPid_;
  QLineEdit* ecmPids_[4];
  QLineEdit* selector_ = nullptr;
  QTableWidget* streams_;
};
