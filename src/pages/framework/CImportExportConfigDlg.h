#pragma once
#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

#include "link/DeviceLink.h"
#include "link/ReplyView.h"
#include "transfer/TransferHost.h"
#include "model/DeviceNode.h"

class ConfigTransfer;
class ExportTransfer;
class ImportTransfer;
class PageServices;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Copies a device's configuration into a file (export) or erases the device
// and writes a file back (import). The transfer itself is the core's state
// machine; this dialog hosts it: it is the device's transfer window while it
// exists, sends the machine's frames, runs timer 4 and shows the progress.
// Closing it or timer 4 running out mid-transfer stops the transfer, clears
// the device's busy flag and gives up the transfer window.
class CImportExportConfigDlg : public QDialog, private TransferHost {
  Q_OBJECT
 public:
  enum class Mode { kImport, kExport };
  static constexpr const char* kStoppedMessage =
      "The configuration transfer was stopped before it finished.";

  CImportExportConfigDlg(PageServices& services, const DevicePtr& device, Mode mode, QWidget* parent = nullptr);
  ~CImportExportConfigDlg() override;

  // The dialog listening for `token`'s transfer replies, if it still exists.
  static CImportExportConfigDlg* FromToken(WindowToken token);
  WindowToken windowToken() const { return token_; }
  // A transfer reply (codes 23 to 25); replies of other devices are dropped.
  void DeliverReply(const DevicePtr& from, const ReplyView& reply);

  // Timer 4's limit; tests shorten it.
  void SetTransferLimitMs(int ms) { limit_.setInterval(ms); }
  bool isTransferBusy() const;
  Mode mode() const { return mode_; }
  const DevicePtr& device() const { return device_; }

  QLineEdit* pathEdit() const { return path_; }
  QLineEdit* counterEdit() const { return counter_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* percentLabel() const { return percent_; }
  QPushButton* browseButton() const { return browse_; }
  QPushButton* eraseButton() const { return erase_; }
  QPushButton* transferButton() const { return transfer_; }  // "Import" or "Export"
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* noteLabel() const { return note_; }

  void reject() override;

 private:
  // TransferHost.
  bool IsDeviceOnline() override;
  SendResult SendFrame(const TransferFrame& frame) override;
  void SetBusy(bool busy) override;
  void LogEvent(std::string_view text) override;
  void ShowMessage(std::string_view text) override;
  void DisplayChanged(const TransferDisplay& display) override;
  void RunAfterReply(std::function<void()> work) override;

  void Browse();
  // Reads and checks the chosen file (size, type, readable) when it is chosen.
  void CheckChosenFile();
  // False, saying why in the dialog, without a file or while the device is offline.
  bool ReadyToTransfer();
  void Erase();
  void StartTransfer();
  void LimitExpired();
  void ClaimTransferWindow();
  void ReleaseTransferWindow();
  // Stops a running transfer and tells the operator; true when one was running.
  bool StopRunningTransfer();
  void ApplyEnabled();
  ConfigTransfer& machine() const;

  PageServices& services_;
  DevicePtr device_;
  Mode mode_;
  WindowToken token_;
  std::unique_ptr<ImportTransfer> import_;
  std::unique_ptr<ExportTransfer> export_;
  QTimer limit_;  // timer 4
  bool busy_ = false;
  bool cursorOverridden_ = false;
  TransferDisplay shown_;

  QLineEdit* path_;
  QLineEdit* counter_;
  QProgressBar* progress_;
  QLabel* percent_;
  QPushButton* browse_;
  QPushButton* erase_;
  QPushButton* transfer_;
  QPushButton* cancel_;
  QLabel* note_;
  // The chosen import file, read and found good, and the path it came from.
  std::vector<std::uint8_t> checkedFile_;
  QString checkedPath_;
};
