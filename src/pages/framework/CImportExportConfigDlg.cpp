/*
 * Hosts one device's configuration transfer, either an import or an export, and feeds it from the
 * dialog's controls. The constructor creates exactly one transfer machine according to the mode,
 * builds the form, claims the device's transfer window and applies the machine's first display.
 * The buttons start the machine once a path is given and the device is online; an import file is
 * read and validated once per chosen path. The machine calls back through TransferHost: frames go
 * out through PageServices, SetBusy drives timer 4, the wait cursor and the device's busy flag,
 * and DisplayChanged mirrors progress and button states. Cancel, timer 4 running out or
 * destruction stop the machine and give up the transfer window only if this dialog still holds it.
 */
#include "pages/framework/CImportExportConfigDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "link/SendResult.h"
#include "transfer/ConfigFile.h"
#include "transfer/ExportTransfer.h"
#include "transfer/ImportTransfer.h"
#include "pages/framework/PageServices.h"
#include "pages/framework/SyncDelivery.h"
#include "pages/framework/WindowRegistry.h"
#include "model/DeviceCatalogue.h"
#include "model/DeviceRecord.h"
#include "workspace/Prompter.h"

namespace {

// A string_view need not end in a null, so its length is passed explicitly.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Where the last import or export file was, for the next file dialog.
QString& LastConfigFolder() {
  // One folder for the whole process, shared by import and export dialogs; it stays empty until a
  // transfer is first started.
  static QString folder;
  return folder;
}

}  // namespace

CImportExportConfigDlg::CImportExportConfigDlg(PageServices& services, const DevicePtr& device, Mode mode,
                                               QWidget* parent)
    : QDialog(parent),
      services_(services),
      device_(device),
      mode_(mode),
      token_(WindowRegistry::Register(this)),
      path_(new QLineEdit(this)),
      counter_(new QLineEdit(this)),
      progress_(new QProgressBar(this)),
      percent_(new QLabel(this)),
      browse_(new QPushButton(QStringLiteral("..."), this)),
      erase_(new QPushButton(tr("Erase"), this)),
      transfer_(new QPushButton(mode == Mode::kImport ? tr("Import") : tr("Export"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      note_(new QLabel(this)) {
  const bool importing = mode_ == Mode::kImport;
  TransferHost& host = *this;
  // The import machine needs only the type code to check files; the export machine gets a
  // DeviceRecord built from the device.
  if (importing) import_ = std::make_unique<ImportTransfer>(host, device_->typeCode.load());
  else export_ = std::make_unique<ExportTransfer>(host, DeviceRecord::FromDevice(*device_));

  setWindowTitle(importing ? tr("Import Config") : tr("Export Config"));
  auto* name = new QLineEdit(QString::fromStdString(device_->deviceName), this);
  name->setReadOnly(true);
  const FoundDeviceType type = FindDeviceType(device_->typeCode.load());
  // An unknown type is shown as its code in four lowercase hex digits, e.g. 0x1A appears as
  // "0x001a".
  auto* typeName = new QLineEdit(type ? QString::fromUtf8(type->name.data(), qsizetype(type->name.size()))
                                      : QStringLiteral("0x%1").arg(device_->typeCode.load(), 4, 16, QChar('0')),
                                 this);
  typeName->setReadOnly(true);
  counter_->setReadOnly(true);
  progress_->setTextVisible(false);
  // Fixed object names let these widgets be looked up by name.
  const std::pair<QWidget*, const char*> named[] = {
      {path_, "configPath"}, {counter_, "blockCounter"}, {progress_, "progress"}, {percent_, "percent"},
      {browse_, "browse"},   {erase_, "erase"},          {transfer_, "transfer"}, {cancel_, "cancel"}};
  for (const auto& [widget, objectName] : named)
    widget->setObjectName(QString::fromLatin1(objectName));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Device Name"), this), 0, 0);
  grid->addWidget(name, 0, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Device Type"), this), 1, 0);
  grid->addWidget(typeName, 1, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Config File Path"), this), 2, 0);
  grid->addWidget(path_, 2, 1);
  grid->addWidget(browse_, 2, 2);
  grid->addWidget(new QLabel(tr("Progress:"), this), 3, 0);
  grid->addWidget(progress_, 3, 1);
  grid->addWidget(percent_, 3, 2);
  grid->addWidget(new QLabel(tr("Blocks:"), this), 4, 0);
  grid->addWidget(counter_, 4, 1);
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  grid->addWidget(note_, 5, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(erase_);
  buttons->addWidget(transfer_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setMinimumWidth(460);
  // Erasing belongs to an import only, so the button is hidden when exporting.
  erase_->setVisible(importing);
  // Enter in the path field checks the file; it never presses a button.
  for (QPushButton* button : {browse_, erase_, transfer_, cancel_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  // editingFinished fires on Enter and on focus loss, so a typed path is checked either way.
  connect(path_, &QLineEdit::editingFinished, this, &CImportExportConfigDlg::CheckChosenFile);
  connect(browse_, &QPushButton::clicked, this, &CImportExportConfigDlg::Browse);
  connect(erase_, &QPushButton::clicked, this, &CImportExportConfigDlg::Erase);
  connect(transfer_, &QPushButton::clicked, this, &CImportExportConfigDlg::StartTransfer);
  connect(cancel_, &QPushButton::clicked, this, &CImportExportConfigDlg::reject);
  // SetBusy(true) starts this single-shot limit and SetBusy(false) stops it; starting it again
  // while it runs restarts the full interval.
  limit_.setSingleShot(true);
  limit_.setInterval(ConfigTransfer::kTimeoutMs);
  connect(&limit_, &QTimer::timeout, this, &CImportExportConfigDlg::LimitExpired);

  // Claimed at once, so transfer replies are routed to this dialog from its creation on.
  ClaimTransferWindow();
  // Applies the machine's initial enable flags before any transfer has run.
  DisplayChanged(machine().display());
}

CImportExportConfigDlg::~CImportExportConfigDlg() {
  // Gone without reject() (the owner deleted it): still never leave the
  // device busy or routed to a dead window.
  if (machine().busy()) machine().Abort();
  // The machines are destroyed only after Abort has run on a busy one; the cursor is restored here
  // because SetBusy(false) may never have been called.
  import_.reset();
  export_.reset();
  limit_.stop();
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
  ReleaseTransferWindow();
  WindowRegistry::Unregister(token_);
}

CImportExportConfigDlg* CImportExportConfigDlg::FromToken(WindowToken token) {
  return WindowRegistry::FindAs<CImportExportConfigDlg>(token);
}

// Exactly one machine is created in the constructor, so dereferencing export_ when import_ is
// empty never meets a null pointer.
ConfigTransfer& CImportExportConfigDlg::machine() const {
  if (import_) return *import_;
  return *export_;
}

bool CImportExportConfigDlg::isTransferBusy() const { return machine().busy(); }

// An unconditional store: it replaces whatever window held the device's transfer replies.
void CImportExportConfigDlg::ClaimTransferWindow() { device_->link.transferWindow = token_; }

void CImportExportConfigDlg::ReleaseTransferWindow() {
  WindowToken mine = token_;
  // Clears only its own claim: if this dialog holds token 5 but another has since stored 7, the
  // exchange fails and 7 stays.
  device_->link.transferWindow.compare_exchange_strong(mine, 0);
}

void CImportExportConfigDlg::DeliverReply(const DevicePtr& from, const ReplyView& reply) {
  // Replies from no device, another device or an invalid reply are dropped; the SyncDelivery
  // object spans the machine's handling, the time in which messages and slow work are deferred.
  if (!from || from != device_ || !reply.valid()) return;
  SyncDelivery delivery;
  machine().OnReply(reply);
}

// --- Buttons -------------------------------------------------------------------

void CImportExportConfigDlg::Browse() {
  const std::uint16_t typeCode = device_->typeCode.load();
  const QString extension = FromView(ConfigFile::Extension(typeCode));
  // With an extension of "cfg" the filter reads "*.cfg (*.cfg)".
  const QString filter = QStringLiteral("*.%1 (*.%1)").arg(extension);
  Prompter& prompter = services_.prompter();
  const QString folder = LastConfigFolder();
  const QString name = QString::fromStdString(ConfigFile::DefaultFileName(device_->deviceName, typeCode));
  // Saving proposes the default file name, inside the last folder once one is known; opening
  // starts in the last folder.
  const QString chosen =
      mode_ == Mode::kImport
          ? prompter.OpenFileName(this, tr("Open"), filter, extension, folder)
          : prompter.SaveFileName(this, tr("Save As"), filter, extension,
                                  folder.isEmpty() ? name : QDir(folder).filePath(name));
  // A cancelled file dialog returns an empty name and leaves the current path as it was.
  if (chosen.isEmpty()) return;
  path_->setText(chosen);
  CheckChosenFile();
}

void CImportExportConfigDlg::CheckChosenFile() {
  // Exports skip the check; a path already found good is not read again, while a refused path is
  // never stored in checkedPath_ and is read again on every call.
  if (!import_ || path_->text() == checkedPath_) return;
  // A file is checked when it is chosen, so that nothing is erased for a
  // file that would then be refused.
  checkedFile_.clear();
  checkedPath_.clear();
  note_->clear();
  const QString path = path_->text();
  if (!path.isEmpty()) {
    // The path is converted to the local file-system encoding before it is opened.
    auto file = ConfigFile::Read(QFile::encodeName(path).toStdString());
    if (!file.ok) {
      ShowMessage(file.message);
    } else if (const auto check = ConfigFile::Validate(file.bytes, device_->typeCode.load()); !check.ok) {
      ShowMessage(check.message);
    } else {
      checkedFile_ = std::move(file.bytes);
      checkedPath_ = path;
    }
  }
  // Runs on every outcome so Erase follows the result of the check.
  ApplyEnabled();
}

bool CImportExportConfigDlg::ReadyToTransfer() {
  if (path_->text().isEmpty()) {
    note_->setText(mode_ == Mode::kImport ? tr("Choose the configuration file to import first.")
                                          : tr("Choose the file to export to first."));
    return false;
  }
  // Only the first problem found is written to the note.
  if (!device_->isOnline()) {
    note_->setText(tr("%1 is offline.").arg(QString::fromStdString(device_->deviceName)));
    return false;
  }
  note_->clear();
  return true;
}

void CImportExportConfigDlg::Erase() {
  if (!import_) return;
  // Rechecks in case the path changed since it was last checked; with an unchanged path this
  // returns at once.
  CheckChosenFile();
  if (checkedFile_.empty() || !ReadyToTransfer()) return;
  const QString question = tr("Erase the configuration of %1 and import %2?")
                               .arg(QString::fromStdString(device_->deviceName), QFileInfo(checkedPath_).fileName());
  if (!services_.prompter().Confirm(this, question)) return;
  // Claimed again because a stop or timeout before it may have released the window.
  ClaimTransferWindow();
  import_->StartErase();
}

void CImportExportConfigDlg::StartTransfer() {
  if (!ReadyToTransfer()) return;
  const QString path = path_->text();
  ClaimTransferWindow();
  // The folder is remembered when the transfer starts, even if the transfer later fails.
  LastConfigFolder() = QFileInfo(path).absolutePath();
  if (import_) {
    CheckChosenFile();
    // A refused file starts nothing; its check has already shown why.
    if (!checkedFile_.empty()) import_->StartImport(checkedFile_);
  } else {
    export_->Start(QFile::encodeName(path).toStdString());
  }
}

void CImportExportConfigDlg::reject() {
  // The operator is told only when a transfer was actually stopped; the dialog closes in either
  // case.
  if (StopRunningTransfer()) services_.prompter().Message(this, tr(kStoppedMessage));
  QDialog::reject();
}

bool CImportExportConfigDlg::StopRunningTransfer() {
  if (!machine().busy()) return false;
  machine().Abort();
  // Released after Abort so that late replies of the stopped transfer are no longer routed here.
  ReleaseTransferWindow();
  return true;
}

void CImportExportConfigDlg::LimitExpired() {
  // The core stops the transfer, logs and tells the operator; late replies
  // of the stopped transfer are no longer this dialog's business.
  machine().OnTimeout();
  ReleaseTransferWindow();
}

// --- TransferHost ----------------------------------------------------------------

bool CImportExportConfigDlg::IsDeviceOnline() { return device_->isOnline(); }

SendResult CImportExportConfigDlg::SendFrame(const TransferFrame& frame) {
  // The frame's payload is passed as a pointer and a byte count together with its segment
  // numbering.
  return services_.SendDeviceCommand(device_, frame.command, frame.segmentNumber, frame.segmentCount,
                                     frame.payload.data(), frame.payload.size());
}

void CImportExportConfigDlg::RunAfterReply(std::function<void()> work) {
  // Inside a reply the link thread waits for this dialog: slow work (the
  // export's disk write) runs once the handler has returned.
  if (SyncDelivery::Active()) QTimer::singleShot(0, this, std::move(work));
  else work();
}

void CImportExportConfigDlg::SetBusy(bool busy) {
  busy_ = busy;
  // Stored as 1 or 0 on the device.
  device_->transferBusy = busy ? 1 : 0;
  if (busy) {
    limit_.start();
    // Qt stacks override cursors and each one needs its own restore, so the flag keeps this dialog
    // to at most one.
    if (!cursorOverridden_) QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorOverridden_ = true;
  } else {
    limit_.stop();
    if (cursorOverridden_) QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
  }
  ApplyEnabled();
}

void CImportExportConfigDlg::LogEvent(std::string_view text) {
  services_.LogDeviceEvent(device_, FromView(text));
  // Besides being logged, the export's completion event raises a notice naming the file with
  // native separators.
  if (text == ExportTransfer::kDoneEvent)
    services_.prompter().Notice(tr("Configuration of %1 exported to %2")
                                    .arg(QString::fromStdString(device_->deviceName),
                                         QDir::toNativeSeparators(path_->text())));
}

void CImportExportConfigDlg::ShowMessage(std::string_view text) {
  // A message box raised while a reply is handled would hold the link
  // thread; it is shown once the handler has returned.
  SyncDelivery::Message(services_.prompter(), this, FromView(text));
}

void CImportExportConfigDlg::DisplayChanged(const TransferDisplay& display) {
  shown_ = display;
  progress_->setRange(0, display.progressMaximum);
  progress_->setValue(display.progressPosition);
  percent_->setText(QString::fromStdString(display.percentText));
  counter_->setText(QString::number(display.counter));
  // Only the exact caption "Close" shows as Close; any other text shows Cancel, both translated.
  cancel_->setText(display.cancelText == "Close" ? tr("Close") : tr("Cancel"));
  ApplyEnabled();
}

void CImportExportConfigDlg::ApplyEnabled() {
  browse_->setEnabled(!busy_);
  // Erase needs the machine's permission, a checked file and no running transfer; the transfer
  // button uses the flag for this dialog's mode.
  erase_->setEnabled(shown_.eraseEnabled && !checkedFile_.empty() && !busy_);
  transfer_->setEnabled((import_ ? shown_.importEnabled : shown_.exportEnabled) && !busy_);
}
