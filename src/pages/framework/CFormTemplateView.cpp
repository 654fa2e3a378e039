#include "pages/framework/CFormTemplateView.h"

#include <QTimer>
#include <algorithm>
#include <unordered_map>

#include "pages/framework/InputBlocker.h"
#include "workspace/Prompter.h"

namespace {

WindowToken nextToken = 1;
std::unordered_map<WindowToken, CFormTemplateView*>& Pages() {
  static std::unordered_map<WindowToken, CFormTemplateView*> pages;
  return pages;
}
int waitingPages = 0;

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
    : QWidget(parent), services_(services), parameter_(parameter), token_(nextToken++) {
  Pages()[token_] = this;
}

CFormTemplateView::~CFormTemplateView() {
  if (busy_) EndBusy();
  Pages().erase(token_);
  if (device_) device_->link.pageWindow.compare_exchange_strong(token_, 0);
}

CFormTemplateView* CFormTemplateView::FromToken(WindowToken token) {
  auto it = Pages().find(token);
  return it == Pages().end() ? nullptr : it->second;
}

bool CFormTemplateView::AnyPageWaiting() { return waitingPages > 0; }

void CFormTemplateView::BindDevice(const DevicePtr& device) {
  // A wait belongs to its device: rebinding ends it.
  if (busy_) EndBusy();
  device_ = device;
  if (!device) return;
  device->link.pageWindow = token_;
  if (std::find(boundDevices_.begin(), boundDevices_.end(), device->id) == boundDevices_.end())
    boundDevices_.push_back(device->id);
  readFlags_ = 0;
  ClearDeviceData();
  initialised_ = true;
  OnInitialUpdate();
}

void CFormTemplateView::UnbindDevice() {
  if (busy_) EndBusy();
  device_.reset();
}

void CFormTemplateView::ClaimPageWindow() {
  if (device_) device_->link.pageWindow = token_;
}

void CFormTemplateView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!initialised_) {
    initialised_ = true;
    OnInitialUpdate();
  }
  ClaimPageWindow();
}

void CFormTemplateView::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

void CFormTemplateView::DeliverReply(const DevicePtr& from, const ReplyView& reply) {
  // Late replies from a device this page no longer serves are dropped.
  if (!from || from != device_ || !reply.valid()) return;
  inReply_ = true;
  OnDeviceResponse(reply);
  inReply_ = false;
  // The awaited command ends the wait even when its reply was too short to parse.
  if (busy_ && awaited_ && reply.command() == *awaited_) EndCommandWait();
  if (!deferredTexts_.isEmpty()) QTimer::singleShot(0, this, [this] { FlushDeferredMessages(); });
}

void CFormTemplateView::DeliverConfigOperation(const DevicePtr& device, bool start, int operation) {
  if (!device) return;
  if (device != device_) {
    // Not (or no longer) this page's device: only the device's own state changes.
    if (!start) {
      device->busy = 0;
      if (const char* text = EndText(operation)) services_.LogDeviceEvent(device, QString::fromLatin1(text));
    }
    return;
  }
  if (start) {
    if (busy_) EndBusy();
    BeginCommandWait(kConfigOperationMs);
    if (const char* text = StartText(operation)) LogEvent(QString::fromLatin1(text));
    return;
  }
  if (busy_) EndBusy();
  device->busy = 0;
  if (const char* text = EndText(operation)) LogEvent(QString::fromLatin1(text));
}

void CFormTemplateView::DeliverRestartTick(const DevicePtr& device) {
  if (!device) return;
  if (device != device_) {
    device->busy = 0;
    services_.LogDeviceEvent(device, QStringLiteral("Operation timeout"));
    return;
  }
  OnPageTimer(kBusyTimer);
}

int CFormTemplateView::SendCommand(std::uint8_t command, const std::uint8_t* payload, std::size_t length,
                                   std::uint8_t segmentNumber, std::uint8_t segmentCount) {
  if (!device_) return -3;
  return services_.SendDeviceCommand(device_, command, segmentNumber, segmentCount, payload, length);
}

int CFormTemplateView::SendAndWait(std::uint8_t command, int limitMs, const std::uint8_t* payload, std::size_t length) {
  const int result = SendCommand(command, payload, length);
  if (result == 1) BeginCommandWait(limitMs, command);
  return result;
}

void CFormTemplateView::BeginCommandWait(int limitMs, std::optional<std::uint8_t> awaited) {
  if (!device_) return;
  if (!busy_) {
    busy_ = true;
    ++waitingPages;
    InputBlocker::Acquire();
  }
  busyDevice_ = device_;
  device_->busy = 1;
  awaited_ = awaited;
  // The deadline is fixed when the wait starts; nothing moves it afterwards.
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  SetPageTimer(kBusyTimer, limitMs);
}

void CFormTemplateView::EndBusy() {
  KillPageTimer(kBusyTimer);
  if (busyDevice_) busyDevice_->busy = 0;
  busyDevice_.reset();
  awaited_.reset();
  if (busy_) {
    busy_ = false;
    --waitingPages;
    InputBlocker::Release();
  }
}

void CFormTemplateView::EndCommandWait() {
  if (!busy_) return;
  EndBusy();
  RefreshControls();
}

std::chrono::milliseconds CFormTemplateView::remainingWait() const {
  if (!busy_) return std::chrono::milliseconds(0);
  const auto left = deadline_ - std::chrono::steady_clock::now();
  return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(left));
}

void CFormTemplateView::OnPageTimer(int timerId) {
  if (timerId != kBusyTimer) return;
  // A timeout (or a restart notice) ends the wait whether the page was busy or not.
  EndBusy();
  if (device_) device_->busy = 0;
  LogEvent(QStringLiteral("Operation timeout"));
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
  QTimer*& timer = timers_[timerId];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] {
      if (pollTimers_.count(timerId)) {
        if (isVisible() && device_ && device_->isOnline() && !device_->isBusy() && !busy_) OnStatusPoll();
        return;
      }
      OnPageTimer(timerId);
    });
  }
  // The busy timer fires once; page timers repeat until killed.
  timer->setSingleShot(timerId == kBusyTimer);
  timer->start(periodMs);
}

void CFormTemplateView::KillPageTimer(int timerId) {
  auto it = timers_.find(timerId);
  if (it != timers_.end() && it->second) it->second->stop();
  pollTimers_.erase(timerId);
}

bool CFormTemplateView::isPageTimerActive(int timerId) const {
  auto it = timers_.find(timerId);
  return it != timers_.end() && it->second && it->second->isActive();
}

void CFormTemplateView::StartStatusPoll(int timerId, int periodMs) {
  pollTimers_[timerId] = true;
  SetPageTimer(timerId, periodMs);
}

void CFormTemplateView::ShowMessage(const QString& text, const QString& caption) {
  if (inReply_) {
    deferredTexts_ << text;
    deferredCaptions_ << caption;
    return;
  }
  services_.prompter().Message(this, text, caption);
}

void CFormTemplateView::FlushDeferredMessages() {
  const QStringList texts = std::exchange(deferredTexts_, {});
  const QStringList captions = std::exchange(deferredCaptions_, {});
  for (qsizetype i = 0; i < texts.size(); ++i) services_.prompter().Message(this, texts[i], captions[i]);
}

QString CFormTemplateView::RangeText(const QString& field, const QString& min, const QString& max) {
  return QStringLiteral("%1 must be between %2 and %3.").arg(field, min, max);
}

bool CFormTemplateView::RefuseRange(const QString& field, const QString& min, const QString& max) {
  ShowMessage(RangeText(field, min, max));
  return false;
}

void CFormTemplateView::LogEvent(const QString& text) {
  if (device_) services_.LogDeviceEvent(device_, text);
}

void CFormTemplateView::RegisterControl(int controlId, QWidget* control) { controls_[controlId] = control; }

QWidget* CFormTemplateView::control(int controlId) const {
  auto it = controls_.find(controlId);
  return it == controls_.end() ? nullptr : it->second.data();
}
