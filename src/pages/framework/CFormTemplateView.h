#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "link/DeviceLink.h"
#include "link/ReplyView.h"
#include "pages/framework/CommandWait.h"
#include "pages/framework/MinMaxTracker.h"
#include "pages/framework/PageServices.h"

class QPushButton;
class QTimer;

// Base of every device page. One page object serves every device of its
// catalogue row: binding to a device clears the page's device data; the
// page's initial update, which reads the device, runs at once when the page
// is shown and otherwise when it next is.
//
// What the base guarantees so that no page has to:
//  - replies reach the page only from the device it is bound to, and only
//    while it is shown (PageRouter decides who takes a delivery);
//  - a page that is not shown never waits, never sets its device busy and
//    never blocks input;
//  - a command wait belongs to its device and keeps its deadline; the reply
//    of the awaited command ends it even when the reply is too short to parse;
//    while any page waits, the rest of the window takes no mouse or key input;
//  - "Set" is refused until what the page declared has been read;
//  - status polls run only while the page is shown, its device online and idle;
//  - message boxes raised while a delivery is handled are shown after the
//    handler returns, so the link thread never waits for an operator.
class CFormTemplateView : public QWidget {
  Q_OBJECT

 public:
  // Logical timer ids shared by every page.
  static constexpr int kBusyTimer = 4;
  static constexpr int kConfigOperationMs = 45000;
  // Configuration operations posted by the main window and the engine.
  enum ConfigOperation { kSaveToFlash = 1, kReloadFromFlash = 2, kFactoryReset = 3 };

  CFormTemplateView(PageServices& services, int parameter, QWidget* parent = nullptr);
  ~CFormTemplateView() override;

  // Binding.
  virtual void BindDevice(const DevicePtr& device);
  virtual void UnbindDevice();
  const DevicePtr& boundDevice() const { return device_; }
  const std::vector<DeviceId>& boundDevices() const { return boundDevices_; }
  int pageParameter() const { return parameter_; }
  void setPageParameter(int parameter) { parameter_ = parameter; }
  CFormTemplateView* firstPage() const { return firstPage_; }
  void setFirstPage(CFormTemplateView* page) { firstPage_ = page; }
  WindowToken windowToken() const { return token_; }
  static CFormTemplateView* FromToken(WindowToken token);
  // The page the operator looks at: the only one that reads, waits and takes deliveries.
  bool isShownPage() const { return isVisible(); }
  // A binding whose read waits for the page to be shown.
  bool readPending() const { return updatePending_; }

  // Entry points for the link engine's deliveries (on the user-interface
  // thread), for the bound device; PageRouter calls them.
  void DeliverReply(const DevicePtr& from, const ReplyView& reply);
  // start: the main window began an operation (true) or the device reported its end (false).
  void DeliverConfigOperation(const DevicePtr& device, bool start, int operation);
  // The device announced a restart: ends any wait as a timeout would.
  void DeliverRestartTick(const DevicePtr& device);

  // Busy state.
  bool isBusy() const { return wait_.active(); }
  std::optional<std::uint8_t> awaitedCommand() const { return wait_.awaited(); }
  // Time left of the current wait (zero when idle).
  std::chrono::milliseconds remainingWait() const { return wait_.remaining(); }
  // True while any page waits; the rest of the window takes no input then.
  static bool AnyPageWaiting();

  // The reply command codes this page handles (its reads, its writes'
  // acknowledgements, its status frames); empty for a page that handles none.
  virtual std::vector<std::uint8_t> HandledReplyCodes() const { return {}; }

  std::uint32_t readFlags() const { return readFlags_; }
  static QString ReadBeforeWriteText();
  // Events of configuration operations by operation; empty for an unknown one.
  static QString ConfigOperationStartText(int operation);
  static QString ConfigOperationEndText(int operation);
  // The one wording of a refused typed value: "<field> must be between <min> and <max>."
  static QString RangeText(const QString& field, const QString& min, const QString& max);

  // Clicks the page's one enabled button with this caption ("Get", "Set");
  // false when there is none or more than one.
  bool PressButton(const QString& caption);

  // Controls by their control id (the form builder registers them).
  void RegisterControl(int controlId, QWidget* control);
  QWidget* control(int controlId) const;
  template <class T>
  T* controlAs(int controlId) const { return qobject_cast<T*>(control(controlId)); }

 protected:
  // Runs once unbound when the page is first shown and again for every
  // binding, when the page is (or next becomes) shown.
  virtual void OnInitialUpdate() {}
  // A reply from the bound device; the base has checked the sender.
  virtual void OnDeviceResponse(const ReplyView& reply) { (void)reply; }
  // A tick of a timer the page started; pass ids it does not use to the base.
  virtual void OnPageTimer(int timerId);
  // A status-poll tick that may run (shown, online, idle).
  virtual void OnStatusPoll() {}
  // The page is shown again while bound and idle, its binding's read long
  // done: a page that reads on every showing reads here.
  virtual void OnShownAgain() {}
  // Controls are refreshed from the page's data (after a wait ends).
  virtual void RefreshControls() {}
  // The page's device data must be cleared (on every binding).
  virtual void ClearDeviceData() {}

  PageServices& services() { return services_; }

  // Bound to a device that answers its polls.
  bool DeviceOnline() const;
  // A status poll may go out now: shown, online, and neither the device nor the page busy.
  bool MayPoll() const;

  // Sending. Returns the engine's result code; -3 while unbound.
  int SendCommand(std::uint8_t command, const std::uint8_t* payload = nullptr, std::size_t length = 0,
                  std::uint8_t segmentNumber = 1, std::uint8_t segmentCount = 1);
  // Sends and, when queued, waits for the reply with the same code for at
  // most `limitMs`. A page that is not shown sends nothing (-3, as unbound).
  int SendAndWait(std::uint8_t command, int limitMs, const std::uint8_t* payload = nullptr, std::size_t length = 0);
  // Does nothing unless the page is bound and shown.
  void BeginCommandWait(int limitMs, std::optional<std::uint8_t> awaited = std::nullopt);
  void EndCommandWait();

  // Trackers that start over whenever the page is bound to a device.
  void RestartOnBinding(MinMaxTracker& tracker) { trackers_.push_back(&tracker); }

  // Read-before-write.
  void DeclareWriteNeeds(std::uint32_t flags) { writeNeeds_ = flags; }
  void MarkRead(std::uint32_t flags) { readFlags_ |= flags; }
  // False, with a message, while something the page needs has not been read.
  bool CheckReadBeforeWrite();

  // Timers by logical id (timer 4 is the command wait's own).
  void SetPageTimer(int timerId, int periodMs);
  void KillPageTimer(int timerId);
  bool isPageTimerActive(int timerId) const;
  // A repeating status poll: OnStatusPoll runs on each tick only while the
  // page is shown, its device online and neither it nor the page busy.
  void StartStatusPoll(int timerId, int periodMs);

  // Messages: deferred while a delivery is being handled.
  void ShowMessage(const QString& text, const QString& caption = {});
  // "Settings written to <device>" in the status bar, after a write the device took.
  void ReportSettingsWritten();
  // RangeText shown to the operator; returns false.
  bool RefuseRange(const QString& field, const QString& min, const QString& max);
  void LogEvent(const QString& text);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ClaimPageWindow();
  void RunInitialUpdate();
  // Forgets the device data and shown values and reads the device again
  // (now if the page is shown, else when it is).
  void ReadAgain();
  // Empties every registered control that shows a device value.
  void ClearShownValues();
  QPushButton* OnlyButton(const QString& caption) const;
  void ConnectEnterToSet();

  PageServices& services_;
  int parameter_;
  WindowToken token_;
  DevicePtr device_;
  std::vector<DeviceId> boundDevices_;
  std::uint32_t readFlags_ = 0;
  std::uint32_t writeNeeds_ = 0;
  CFormTemplateView* firstPage_ = nullptr;

  CommandWait wait_;
  std::map<int, QTimer*> timers_;
  std::map<int, bool> pollTimers_;
  std::map<int, QPointer<QWidget>> controls_;
  std::vector<MinMaxTracker*> trackers_;
  bool initialised_ = false;
  bool updatePending_ = false;
  bool enterConnected_ = false;
};
