#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "link/LinkSink.h"
#include "pages/framework/CImportExportConfigDlg.h"
#include "pages/framework/CPageHost.h"
#include "pages/framework/PageRouter.h"
#include "pages/framework/PageServices.h"
#include "workspace/CDevAlarmListView.h"
#include "workspace/CDevInfoListView.h"
#include "workspace/CDevTreeView.h"
#include "model/Inventory.h"
#include "workspace/WorkspaceCommands.h"

class LinkEngine;
class Prompter;
class QDialog;
class QtLinkSink;
class QWidget;

// The operator's workspace: the inventory with its tree, the information and
// event lists, the device pages, and the link engine that keeps devices and
// panes up to date. It carries out the main window's commands and serves the
// pages. The four panes are created with the workspace and handed to the main
// frame, which lays them out; the engine stops when the tree is destroyed or
// the workspace is.
class Workspace : public QObject, public WorkspaceCommands, public PageServices, private LinkSink {
  Q_OBJECT
 public:
  static constexpr int kPollTimerId = 1;           // logical timer id of the poll period
  static constexpr int kPollPeriodMs = 5000;

  // `rememberPath` stores the "path" setting: "" after Save, the chosen file
  // after Save as.
  Workspace(Prompter& prompter, const QString& dataDir, std::function<void(const QString&)> rememberPath,
            QObject* parent = nullptr);
  ~Workspace() override;

  // Loads `inventoryPath` (empty: the default file in the data directory),
  // then starts the link engine and the poll timer. False when the engine
  // could not start (the operator has been told).
  bool Start(const QString& inventoryPath);
  // Stops the poll timer and the link engine; final.
  void Stop();

  CDevTreeView* tree() const { return tree_; }
  CDevInfoListView* infoList() const { return info_; }
  CDevAlarmListView* alarmList() const { return alarms_; }
  CPageHost* pageHost() const { return pages_; }
  Inventory& inventory() { return inventory_; }
  LinkEngine& engine() { return *engine_; }
  QString DefaultInventoryPath() const;
  QString EventLogPath() const;
  // The device of the selected tree item, if any.
  DevicePtr SelectedDevice() const;

  // One row in the event list and one line in alarmlog.txt.
  void LogDeviceEvent(const DeviceNode& device, const QString& text);
  // Runs a modal dialog and returns its result. Tests replace it to fill in
  // and accept dialogs without an event loop.
  void SetDialogRunner(std::function<int(QDialog&)> runner) { runDialog_ = std::move(runner); }
  // The configuration transfer dialog for the selected device (null when no
  // device is selected); ImportConfig/ExportConfig run it modally.
  std::unique_ptr<CImportExportConfigDlg> CreateConfigTransferDialog(CImportExportConfigDlg::Mode mode);

  // WorkspaceCommands.
  void OpenInventory() override;
  void SaveInventory() override;
  void SaveInventoryAs() override;
  void AddNode() override;
  void AddDevice() override;
  void EditItem() override;
  void DeleteItem() override;
  void RunConfigOperation(int operation) override;
  void ImportConfig() override;
  void ExportConfig() override;

  // PageServices.
  SendResult SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t segmentNumber,
                        std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t length) override;
  SendResult SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t length) override;
  void LogDeviceEvent(const DevicePtr& device, const QString& text) override;
  Prompter& prompter() override { return prompter_; }

 signals:
  // Text for the status bar's message pane ("" clears it).
  void statusMessageChanged(const QString& text);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  // LinkSink, run on the user-interface thread (QtLinkSink brings the calls here).
  void PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) override;
  void TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) override;
  void RestartTick(const DevicePtr& device, WindowToken window) override;
  void ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) override;
  void LivenessChanged(const DevicePtr& device, bool online) override;
  void DeviceEvent(const DevicePtr& device, std::string_view text) override;
  void VersionReceived(const DevicePtr& device, std::uint32_t versionWord) override;
  void IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) override;
  void ConfigSaved(const DevicePtr& device) override;

  void OpenConfigTransfer(CImportExportConfigDlg::Mode mode);
  // False, the operator told why (unless the file is simply missing), when it could not be read.
  bool LoadFile(const QString& path);
  bool WriteFile(const QString& path);
  void NoticeSaved(const QString& path);
  void OnDeviceSelected(const DevicePtr& device);
  void RequestVersions(const DevicePtr& device);
  void EditDevice(const DevicePtr& device);
  void EditNode(const FrequencyNodePtr& node);
  void ReleaseDevice(const DevicePtr& device);
  void ShowWarning(const std::string& text);
  QWidget* DialogParent() const;
  void StartTimer(int logicalId, int periodMs);

  Prompter& prompter_;
  QString dataDir_;
  std::function<void(const QString&)> rememberPath_;
  std::function<int(QDialog&)> runDialog_;
  Inventory inventory_;
  PageRouter router_{*this};
  std::unique_ptr<QtLinkSink> sink_;
  std::unique_ptr<LinkEngine> engine_;
  bool engineListening_ = false;
  QPointer<CDevTreeView> tree_;
  QPointer<CDevInfoListView> info_;
  QPointer<CDevAlarmListView> alarms_;
  QPointer<CPageHost> pages_;
  QHash<int, int> logicalTimers_;  // Qt timer id -> logical id
};
