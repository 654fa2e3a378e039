#include "pages/framework/CFormTemplateView.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/framework/SyncDelivery.h"
#include "pages/framework/WindowRegistry.h"
#include "workspace/Prompter.h"

namespace {

const char* StartText(int operation) {
  switch (operation) {
    case CFormTemplateView::kSaveToFlash: return "Save config ...";
    case CFormTemplateView::kReloadFromFlash: return "Reload config form flash ...";
    case CFormTemplateView::kFactoryReset: return "Reset to factory default ...";
    default: return nullptr;
  }
}

const char* EndText(int operation) {
  switch (operation) {
    case CFormTemplateView::kSaveToFlash: return "Save config succeed!";
    case CFormTemplateView::kReloadFromFlash: return "Reload config succeed!";
    case CFormTemplateView::kFactoryReset: return "Reset to factory default succeed!";
    default: return nullptr;
  }
}

}  // namespace

CFormTemplateView::CFormTemplateView(PageServices& services, int parameter, QWidget* parent)
    : QWidget(parent),
      services_(services),
      parameter_(parameter),
      token_(WindowRegistry::Register(this)),
      wait_([this] { OnPageTimer(kBusyTimer); }) {}

CFormTemplateView::~CFormTemplateView() {
  wait_.End();
  WindowRegistry::Unregister(token_);
  if (device_) device_->link.pageWindow.compare_exchange_strong(token_, 0);
}

CFormTemplateView* CFormTemplateView::FromToken(WindowToken token) {
  return WindowRegistry::FindAs<CFormTemplateView>(token);
}

bool CFormTemplateView::AnyPageWaiting() { return CommandWait::AnyActive(); }

void CFormTemplateView::BindDevice(const DevicePtr& device) {
  // A wait belongs to its device: rebinding ends it.
  wait_.End();
  device_ = device;
  updatePending_ = false;
  if (!device) return;
  if (std::find(boundDevices_.begin(), boundDevices_.end(), device->id) == boundDevices_.end())
    boundDevices_.push_back(device->id);
  for (MinMaxTracker* tracker : trackers_) tracker->Restart();
  ReadAgain();
}

void CFormTemplateView::ReadAgain() {
  // What the page showed belongs to another device or to settings the device
  // no longer holds: nothing is shown until the device's own values arrive.
  readFlags_ = 0;
  ClearDeviceData();
  ClearShownValues();
  // Only the page the operator looks at reads; the others read when shown.
  if (isShownPage()) {
    ClaimPageWindow();
    RunInitialUpdate();
  } else {
    updatePending_ = true;
  }
}

void CFormTemplateView::ClearShownValues() {
  // Texts, readings, levels and lamps only: drop-downs, spin boxes and check
  // boxes may be the operator's own choices (a channel, a source) that the
  // next read uses, so they keep their selection; captions stay.
  for (const auto& [id, control] : controls_) {
    if (!control) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->clear();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      if (!FormBuilder::IsCaption(label)) label->clear();
    } else if (auto* bar = qobject_cast<QProgressBar*>(control)) {
      bar->setValue(bar->minimum());
    } else if (auto* lamp = qobject_cast<StatusIndicator*>(control)) {
      lamp->setOn(false);
    }
  }
}

void CFormTemplateView::UnbindDevice() {
  wait_.End();
  device_.reset();
  updatePending_ = false;
}

void CFormTemplateView::ClaimPageWindow() {
  if (device_) device_->link.pageWindow = token_;
}

void CFormTemplateView::RunInitialUpdate() {
  initialised_ = true;
  updatePending_ = false;
  OnInitialUpdate();
}

QPushButton* CFormTemplateView::OnlyButton(const QString& caption) const {
  QPushButton* found = nullptr;
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->text().remove(QLatin1Char('&')) != caption || !button->isVisibleTo(this)) continue;
    if (found) return nullptr;  // two of them: which one is meant is not clear
    found = button;
  }
  return found;
}

bool CFormTemplateView::PressButton(const QString& caption) {
  QPushButton* button = OnlyButton(caption);
  if (!button || !button->isEnabled()) return false;
  button->click();
  return true;
}

void CFormTemplateView::ConnectEnterToSet() {
  // Enter in an edit field does what "Set" does, where the page has one Set.
  if (enterConnected_ || !OnlyButton(QStringLiteral("Set"))) return;
  enterConnected_ = true;
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    if (edit->isReadOnly()) continue;
    connect(edit, &QLineEdit::returnPressed, this, [this] { PressButton(QStringLiteral("Set")); });
  }
}

void CFormTemplateView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ConnectEnterToSet();
  // The page the operator looks at receives the device's replies.
  ClaimPageWindow();
  if (!initialised_ || updatePending_) {
    RunInitialUpdate();
  } else if (device_ && !isBusy()) {
    OnShownAgain();  // shown again, bound and idle: nothing read since
  }
}

bool CFormTemplateView::DeviceOnline() const { return device_ && device_->isOnline(); }

bool CFormTemplateView::MayPoll() const {
  return isShownPage() && DeviceOnline() && !device_->isBusy() && !isBusy();
}

void CFormTemplateView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A page taken out of sight stops waiting (a minimised window is not).
  if (!event->spontaneous()) wait_.End();
}

void CFormTemplateView::DeliverReply(const DevicePtr& from, const ReplyView& reply) {
  // Late replies from a device this page no longer serves are dropped.
  if (!from || from != device_ || !reply.valid()) return;
  SyncDelivery delivery;
  OnDeviceResponse(reply);
  // The awaited command ends the wait even when its reply was too short to parse.
  if (wait_.Awaits(reply.command())) EndCommandWait();
}

void CFormTemplateView::DeliverConfigOperation(const DevicePtr& device, bool start, int operation) {
  if (!device || device != device_) return;
  if (start) {
    BeginCommandWait(kConfigOperationMs);
    if (const QString text = ConfigOperationStartText(operation); !text.isEmpty()) LogEvent(text);
    return;
  }
  wait_.End();
  CommandWait::ReleaseDevice(device);
  if (const QString text = ConfigOperationEndText(operation); !text.isEmpty()) LogEvent(text);
  // A reload or a factory reset changed the settings under the page.
  ReadAgain();
}

void CFormTemplateView::DeliverRestartTick(const DevicePtr& device) {
  if (!device || device != device_) return;
  SyncDelivery delivery;
  OnPageTimer(kBusyTimer);
}

int CFormTemplateView::SendCommand(std::uint8_t command, const std::uint8_t* payload, std::size_t length,
                                   std::uint8_t segmentNumber, std::uint8_t segmentCount) {
  if (!device_) return -3;
  return services_.SendDeviceCommand(device_, command, segmentNumber, segmentCount, payload, length);
}

int CFormTemplateView::SendAndWait(std::uint8_t command, int limitMs, const std::uint8_t* payload, std::size_t length) {
  if (!isShownPage()) return -3;
  const int result = SendCommand(command, payload, length);
  if (result == 1) BeginCommandWait(limitMs, command);
  return result;
}

void CFormTemplateView::BeginCommandWait(int limitMs, std::optional<std::uint8_t> awaited) {
  if (!device_ || !isShownPage()) return;
  wait_.Begin(device_, limitMs, awaited);
}

void CFormTemplateView::EndCommandWait() {
  if (!wait_.End()) return;
  RefreshControls();
}

void CFormTemplateView::OnPageTimer(int timerId) {
  if (timerId != kBusyTimer) return;
  // A timeout (or a restart notice) ends the wait whether the page was busy or not.
  wait_.End();
  CommandWait::ReleaseDevice(device_);
  LogEvent(QStringLiteral("Operation timeout"));
}

QString CFormTemplateView::ConfigOperationStartText(int operation) {
  const char* text = StartText(operation);
  return text ? QString::fromLatin1(text) : QString();
}

QString CFormTemplateView::ConfigOperationEndText(int operation) {
  const char* text = EndText(operation);
  return text ? QString::fromLatin1(text) : QString();
}

QString CFormTemplateView::ReadBeforeWriteText() {
  return QStringLiteral("The settings have not been read from the device yet. Read them before you set them.");
}

bool CFormTemplateView::CheckReadBeforeWrite() {
  if ((readFlags_ & writeNeeds_) == writeNeeds_) return true;
  ShowMessage(ReadBeforeWriteText());
  return false;
}

void CFormTemplateView::SetPageTimer(int timerId, int periodMs) {
  if (timerId == kBusyTimer) return;  // the command wait's own
  QTimer*& timer = timers_[timerId];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] {
      if (pollTimers_.count(timerId)) {
        if (MayPoll()) OnStatusPoll();
        return;
      }
      OnPageTimer(timerId);
    });
  }
  timer->start(periodMs);
}

void CFormTemplateView::KillPageTimer(int timerId) {
  if (timerId == kBusyTimer) return;
  auto it = timers_.find(timerId);
  if (it != timers_.end() && it->second) it->second->stop();
  pollTimers_.erase(timerId);
}

bool CFormTemplateView::isPageTimerActive(int timerId) const {
  if (timerId == kBusyTimer) return wait_.timerActive();
  auto it = timers_.find(timerId);
  return it != timers_.end() && it->second && it->second->isActive();
}

void CFormTemplateView::StartStatusPoll(int timerId, int periodMs) {
  if (timerId == kBusyTimer) return;
  pollTimers_[timerId] = true;
  SetPageTimer(timerId, periodMs);
}

void CFormTemplateView::ShowMessage(const QString& text, const QString& caption) {
  SyncDelivery::Message(services_.prompter(), this, text, caption);
}

QString CFormTemplateView::RangeText(const QString& field, const QString& min, const QString& max) {
  return QStringLiteral("%1 must be between %2 and %3.").arg(field, min, max);
}

bool CFormTemplateView::RefuseRange(const QString& field, const QString& min, const QString& max) {
  ShowMessage(RangeText(field, min, max));
  return false;
}

void CFormTemplateView::ReportSettingsWritten() {
  if (device_)
    services_.prompter().Notice(QStringLiteral("Settings written to %1").arg(QString::fromStdString(device_->deviceName)));
}

void CFormTemplateView::LogEvent(const QString& text) {
  if (device_) services_.LogDeviceEvent(device_, text);
}

void CFormTemplateView::RegisterControl(int controlId, QWidget* control) { controls_[controlId] = control; }

QWidget* CFormTemplateView::control(int controlId) const {
  auto it = controls_.find(controlId);
  return it == controls_.end() ? nullptr : it->second.data();
}
