/*
 * Ties the device inventory, the link engine, the panes and the prompter together. The constructor
 * wires them up: a QtLinkSink wraps this workspace as the target of the engine's reports, the sink
 * uses the engine's hand-off, and the engine listens to inventory changes. Tree commands run their
 * dialogs through runDialog_, change the inventory, update the tree and then save to the default
 * file. Engine reports reach this object on the user-interface thread and are passed to router_,
 * the panes or the prompter. Start loads the inventory and then starts the engine and the poll
 * timer. Stop kills the timers and stops the engine.
 */
#include "workspace/Workspace.h"

#include <QDir>
#include <QTimerEvent>

#include "link/LinkEngine.h"
#include "link/LinkFrame.h"
#include "workspace/CAddDevDlg.h"
#include "workspace/CAddPlaceDlg.h"
#include "workspace/CDevAlarmListView.h"
#include "workspace/CDevInfoListView.h"
#include "workspace/CDevTreeView.h"
#include "model/EventLogFile.h"
#include "model/InventoryFile.h"
#include "model/Ipv4Address.h"
#include "workspace/Prompter.h"
#include "workspace/QtLinkSink.h"

namespace {

constexpr const char* kInventoryFilter = "*.db (*.db)";
constexpr const char* kInventorySuffix = "db";
constexpr const char* kSaveAsDefaultName = "DevInfo";

struct ConfigOperationQuestion {
  int operation;
  const char* question;  // nullptr: asks nothing
};
// Operation 1 runs without a question. RunConfigOperation ignores any operation that is not in
// this table.
constexpr ConfigOperationQuestion kConfigOperations[] = {
    {1, nullptr},
    {2, "Re-load settings form flash will clear all un-saved settings, continue ?"},
    {3, "Reset to factory will clear all settings to default, continue ?"},
};

}  // namespace

Workspace::Workspace(Prompter& prompter, const QString& dataDir, std::function<void(const QString&)> rememberPath,
                     QObject* parent)
    : QObject(parent),
      prompter_(prompter),
      dataDir_(dataDir),
      rememberPath_(std::move(rememberPath)),
      runDialog_([](QDialog& dialog) { return dialog.exec(); }) {
  // The cast selects this object's LinkSink base as the target. The lookup finds devices by id in
  // the inventory when each report runs.
  sink_ = std::make_unique<QtLinkSink>(
      static_cast<LinkSink&>(*this), [this](DeviceId id) { return inventory_.FindDeviceById(id); });
  engine_ = std::make_unique<LinkEngine>(*sink_);
  // The hand-off is set here, before Start can start the engine, so synchronous reports are never
  // dropped for lack of it.
  sink_->UseHandoff(engine_->handoff());
  // The engine stays registered as an inventory listener until the destructor removes it.
  inventory_.AddListener(engine_.get());

  tree_ = new CDevTreeView;
  info_ = new CDevInfoListView;
  alarms_ = new CDevAlarmListView(prompter_, EventLogPath());
  pages_ = new CPageHost(*this);
  tree_->SetCommands(this);
  connect(tree_, &CDevTreeView::deviceSelected, this, &Workspace::OnDeviceSelected);
  // The engine stops with the tree, whoever destroys it.
  connect(tree_, &QObject::destroyed, this, &Workspace::Stop);
}

Workspace::~Workspace() {
  Stop();
  // The listener is removed only after the engine has been stopped.
  inventory_.RemoveListener(engine_.get());
  // Panes the main frame has not taken (or still holds) go with the workspace.
  delete tree_.data();
  delete info_.data();
  delete alarms_.data();
  delete pages_.data();
}

QString Workspace::DefaultInventoryPath() const { return QDir(dataDir_).filePath(kInventoryFileName); }

QString Workspace::EventLogPath() const { return QDir(dataDir_).filePath(kEventLogFileName); }

bool Workspace::Start(const QString& inventoryPath) {
  // An empty path means the default inventory file. A failed load does not prevent the engine from
  // starting.
  LoadFile(inventoryPath.isEmpty() ? DefaultInventoryPath() : inventoryPath);
  if (!engine_->Start()) {
    prompter_.Message(DialogParent(),
                      tr("The device link could not start: %1").arg(QString::fromStdString(engine_->error())),
                      {}, Prompter::Icon::kError);
    return false;
  }
  // The poll timer starts only once the engine is running.
  StartTimer(kPollTimerId, kPollPeriodMs);
  return true;
}

void Workspace::Stop() {
  // The keys of logicalTimers_ are Qt timer ids, so each running timer is killed before the map is
  // emptied.
  for (auto it = logicalTimers_.cbegin(); it != logicalTimers_.cend(); ++it) killTimer(it.key());
  logicalTimers_.clear();
  engine_->Stop();
}

// Maps the id Qt returns to the logical id, so timerEvent can tell the timers apart.
void Workspace::StartTimer(int logicalId, int periodMs) { logicalTimers_.insert(startTimer(periodMs), logicalId); }

void Workspace::timerEvent(QTimerEvent* event) {
  const auto it = logicalTimers_.constFind(event->timerId());
  // Timer ids this map does not hold belong to someone else and go to the base class.
  if (it == logicalTimers_.cend()) return QObject::timerEvent(event);
  if (it.value() == kPollTimerId) engine_->Poll();
}

DevicePtr Workspace::SelectedDevice() const { return tree_ ? tree_->SelectedDevice() : nullptr; }

// Dialogs are parented to the tree's top-level window. Without a tree they have no parent.
QWidget* Workspace::DialogParent() const { return tree_ ? tree_->window() : nullptr; }

void Workspace::ShowWarning(const std::string& text) {
  prompter_.Message(DialogParent(), QString::fromStdString(text));
}

void Workspace::LogDeviceEvent(const DeviceNode& device, const QString& text) {
  if (alarms_) alarms_->LogDeviceEvent(device, text);
}

void Workspace::LogDeviceEvent(const DevicePtr& device, const QString& text) {
  if (device) LogDeviceEvent(*device, text);
}

SendResult Workspace::SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t segmentNumber,
                                 std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t length) {
  return engine_->SendDeviceCommand(device, command, segmentNumber, segmentCount, payload, length);
}

SendResult Workspace::SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t length) {
  return engine_->SendDeviceCommandUnchecked(device, payload, length);
}

// --- Files -------------------------------------------------------------------

bool Workspace::LoadFile(const QString& path) {
  // The old device list is copied first so its devices can be released once the new file has
  // loaded.
  const std::vector<DevicePtr> before = inventory_.devices();
  const auto result =
      LoadInventory(inventory_, path.toStdString(), [this](const std::string& text) { ShowWarning(text); });
  if (!result.opened) {
    // A file that cannot be read changes nothing. A missing one is a first
    // start and passes silently; anything else the operator is told.
    if (result.failure != FileReadFailure::kMissing)
      prompter_.Message(DialogParent(), QString::fromStdString(result.error), {}, Prompter::Icon::kError);
    return false;
  }
  // Release happens only after a successful load. Example: with three devices loaded before, each
  // of the three has its pages hidden and its info cleared, and the status message is reset.
  for (const auto& device : before) ReleaseDevice(device);
  if (!before.empty()) emit statusMessageChanged(QString());
  if (tree_) tree_->ShowInventory(inventory_);
  return true;
}

bool Workspace::WriteFile(const QString& path) {
  std::string error;
  // The global qualifier is needed because the member SaveInventory would otherwise hide the free
  // function.
  if (::SaveInventory(inventory_, path.toStdString(), &error)) return true;
  prompter_.Message(DialogParent(),
                    tr("The device list could not be saved to %1: %2").arg(path, QString::fromStdString(error)), {},
                    Prompter::Icon::kError);
  return false;
}

void Workspace::OpenInventory() {
  const QString path = prompter_.OpenFileName(DialogParent(), tr("Open"), kInventoryFilter, kInventorySuffix);
  if (path.isEmpty()) return;
  // The notice is shown only when the file actually loaded.
  if (LoadFile(path)) prompter_.Notice(tr("Device list opened from %1").arg(QDir::toNativeSeparators(path)));
}

void Workspace::SaveInventory() {
  if (!WriteFile(DefaultInventoryPath())) return;
  NoticeSaved(DefaultInventoryPath());
  // Saving to the default file passes an empty path to rememberPath_. Save As passes the absolute
  // path.
  if (rememberPath_) rememberPath_(QString());
}

void Workspace::NoticeSaved(const QString& path) {
  prompter_.Notice(tr("Device list saved to %1").arg(QDir::toNativeSeparators(path)));
}

void Workspace::SaveInventoryAs() {
  const QString path = prompter_.SaveFileName(DialogParent(), tr("Save As"), kInventoryFilter, kInventorySuffix,
                                              kSaveAsDefaultName);
  if (path.isEmpty()) return;
  if (!WriteFile(path)) return;
  NoticeSaved(path);
  if (rememberPath_) rememberPath_(QFileInfo(path).absoluteFilePath());
}

// --- Tree commands -------------------------------------------------------------

void Workspace::AddNode() {
  CAddPlaceDlg dialog(prompter_, CAddPlaceDlg::Mode::kAdd, DialogParent());
  if (runDialog_(dialog) != QDialog::Accepted) return;
  // When created is false, no tree item is added, but the returned node is still selected.
  const auto [node, created] = inventory_.AddNode(dialog.NodeName().toStdString());
  if (!tree_) return;
  if (created) tree_->AddNodeItem(node);
  // The next Add Device goes into the node just added.
  tree_->Select(node);
}

void Workspace::AddDevice() {
  // Without a tree or a target node, Add Device does nothing.
  const FrequencyNodePtr parent = tree_ ? tree_->NodeForNewDevice() : nullptr;
  if (!parent) return;
  CAddDevDlg dialog(prompter_, CAddDevDlg::Mode::kAdd, DialogParent());
  if (runDialog_(dialog) != QDialog::Accepted) return;
  const DevicePtr device =
      inventory_.AddDevice(parent, dialog.Fields(), [this](const std::string& text) { ShowWarning(text); });
  // A null device means the inventory rejected the fields. Its warnings have already been shown
  // through ShowWarning.
  if (!device) return;
  tree_->AddDeviceItem(parent, device);
  // Each change is saved at once. WriteFile reports a failure itself.
  WriteFile(DefaultInventoryPath());
}

void Workspace::EditItem() {
  if (!tree_) return;
  // A selected device takes precedence over a selected node.
  if (const DevicePtr device = tree_->SelectedDevice()) EditDevice(device);
  else if (const FrequencyNodePtr node = tree_->SelectedNode()) EditNode(node);
}

void Workspace::EditDevice(const DevicePtr& device) {
  CAddDevDlg dialog(prompter_, CAddDevDlg::Mode::kEdit, DialogParent());
  dialog.Preset(*device);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  // If the inventory refuses the edit, neither the tree, the info pane nor the file is touched.
  if (!inventory_.EditDevice(device, dialog.Fields(), [this](const std::string& text) { ShowWarning(text); }))
    return;
  tree_->UpdateDeviceText(device);
  info_->ShowDeviceInfo(*device, true);
  WriteFile(DefaultInventoryPath());
}

void Workspace::EditNode(const FrequencyNodePtr& node) {
  CAddPlaceDlg dialog(prompter_, CAddPlaceDlg::Mode::kEdit, DialogParent());
  dialog.SetNodeName(QString::fromStdString(node->name));
  if (runDialog_(dialog) != QDialog::Accepted) return;
  inventory_.RenameNode(node, dialog.NodeName().toStdString());
  tree_->UpdateNodeText(node);
  WriteFile(DefaultInventoryPath());
}

void Workspace::DeleteItem() {
  if (!tree_) return;
  const DevicePtr device = tree_->SelectedDevice();
  // The node is looked up only when no device is selected, so exactly one of device or node is set
  // past the next check.
  const FrequencyNodePtr node = device ? nullptr : tree_->SelectedNode();
  if (!device && !node) return;
  if (node && !node->devices.empty()) {
    prompter_.Message(DialogParent(), tr("Please delete device first!"));
    return;
  }
  const QString itemText = QString::fromStdString(device ? device->deviceName : node->name);
  // Example: deleting an item named Pump asks "Are you sure to delete 'Pump' ?".
  if (!prompter_.Confirm(DialogParent(), QStringLiteral("%1 '%2' %3").arg(tr("Are you sure to delete"), itemText,
                                                                            QStringLiteral("?"))))
    return;
  if (device) {
    // The panes let go of the device before the inventory removes its record.
    ReleaseDevice(device);
    inventory_.RemoveDevice(device);  // out of the engine's reach before the record goes
    emit statusMessageChanged(QString());
    tree_->RemoveDeviceItem(device);
  } else {
    inventory_.RemoveNode(node);
    tree_->RemoveNodeItem(node);
  }
}

// Hides the device's pages and clears it from the info pane. The tree is left as it is.
void Workspace::ReleaseDevice(const DevicePtr& device) {
  if (pages_) pages_->HideDevicePages(device);
  if (info_) info_->ShowDeviceInfo(*device, false);
}

void Workspace::OnDeviceSelected(const DevicePtr& device) {
  // Order: show info, show pages, update the status bar, then ask the device for its versions.
  info_->ShowDeviceInfo(*device, true);
  if (pages_) pages_->ShowDevicePages(device);
  emit statusMessageChanged(QStringLiteral("%1:%2->%3")
                                .arg(tr("Selected device"), QString::fromStdString(device->nodeName),
                                     QString::fromStdString(device->deviceName)));
  RequestVersions(device);
}

// Pages ask for versions too, but a device whose pages are never shown would
// otherwise leave the version rows empty.
void Workspace::RequestVersions(const DevicePtr& device) {
  // The request is sent only while the engine runs, as segment 1 of 1 with no payload.
  if (engine_->running()) engine_->SendDeviceCommand(device, LinkFrame::kVersion, 1, 1, nullptr, 0);
}

// --- Device commands -----------------------------------------------------------

void Workspace::RunConfigOperation(int operation) {
  // If an operation appeared twice, the last matching entry would win.
  const ConfigOperationQuestion* entry = nullptr;
  for (const auto& e : kConfigOperations)
    if (e.operation == operation) entry = &e;
  const DevicePtr device = SelectedDevice();
  // Example: operation 3 on an online selected device asks the reset question, then sends the
  // single payload byte 3. Operation 4, or a device that is offline, returns without asking
  // anything.
  if (!entry || !device || !device->isOnline()) return;
  if (entry->question && !prompter_.Confirm(DialogParent(), tr(entry->question))) return;
  // The shown page shows its busy state (posted, as the page would see it);
  // the device's completion reply ends it.
  QMetaObject::invokeMethod(
      this,
      [this, id = device->id, operation] {
        // The device is looked up again by id, so a device removed in the meantime gets no busy
        // state.
        if (const DevicePtr d = inventory_.FindDeviceById(id)) router_.ConfigOperationStarted(d, operation);
      },
      Qt::QueuedConnection);
  // The operation is sent as a single byte. The table's values 1 to 3 fit in it.
  const std::uint8_t payload = std::uint8_t(operation);
  engine_->SendDeviceCommand(device, LinkFrame::kConfigOperation, 1, 1, &payload, 1);
}

std::unique_ptr<CImportExportConfigDlg> Workspace::CreateConfigTransferDialog(CImportExportConfigDlg::Mode mode) {
  const DevicePtr device = SelectedDevice();
  // With no device selected there is no dialog, and OpenConfigTransfer does nothing.
  if (!device) return nullptr;
  return std::make_unique<CImportExportConfigDlg>(*this, device, mode, DialogParent());
}

void Workspace::OpenConfigTransfer(CImportExportConfigDlg::Mode mode) {
  // The dialog lives only while runDialog_ runs it.
  if (const auto dialog = CreateConfigTransferDialog(mode)) runDialog_(*dialog);
}

void Workspace::ImportConfig() { OpenConfigTransfer(CImportExportConfigDlg::Mode::kImport); }

void Workspace::ExportConfig() { OpenConfigTransfer(CImportExportConfigDlg::Mode::kExport); }

// --- Link engine reports (user-interface thread) ---------------------------------

void Workspace::PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  // Reports arrive already on the user-interface thread, with the device found afresh by id
  // through QtLinkSink.
  router_.PageReply(device, window, frame);
}

void Workspace::TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  router_.TransferReply(device, window, frame);
}

void Workspace::RestartTick(const DevicePtr& device, WindowToken window) { router_.RestartTick(device, window); }

void Workspace::ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) {
  router_.ConfigOperationEnded(device, window, operation);
}

void Workspace::LivenessChanged(const DevicePtr& device, bool online) {
  // The icon is refreshed on every change. Versions are requested only for the device shown in the
  // info pane that came online with a versionWord of 0.
  if (tree_) tree_->RefreshDeviceIcon(*device);
  // The shown device came (back) online without versions: ask now.
  if (online && info_ && info_->shownDevice() == device->id && device->versionWord.load() == 0)
    RequestVersions(device);
}

void Workspace::DeviceEvent(const DevicePtr& device, std::string_view text) {
  // The text is decoded as UTF-8 with an explicit length, so it needs no terminating NUL.
  LogDeviceEvent(*device, QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void Workspace::VersionReceived(const DevicePtr& device, std::uint32_t versionWord) {
  // The info pane may already be gone, in which case the version is dropped.
  if (info_) info_->ShowDeviceVersion(*device, versionWord);
}

void Workspace::IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) {
  if (info_) info_->ShowDeviceCode(*device, code);
}

void Workspace::ConfigSaved(const DevicePtr& device) {
  prompter_.Message(DialogParent(), QStringLiteral("%1(%2):%3")
                                        .arg(QString::fromStdString(device->deviceName),
                                             QString::fromStdString(FormatIpv4(device->ipAddress)),
                                             QString::fromUtf8(LinkEventText::kSaveSucceeded.data(),
                                                               qsizetype(LinkEventText::kSaveSucceeded.size()))));
}
