/*
 * Builds the satellite signal monitor page: a fixed grid of sixteen channel rows, of which
 * shownChannels() are visible, filled from a status reply that is polled while the page is shown.
 * Start runs from both OnInitialUpdate and showEvent, and started_ makes sure the poll starts only
 * once. A non-spontaneous hide stops the poll and clears the flag, so the next show starts it
 * again. Only status replies are handled; for a parameter with no known layout the first one shows
 * a message, once, until ClearDeviceData resets typeRefused_.
 */
#include "pages/receiver/CDVBSMonitorView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "link/LinkFrame.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/DvbsMonitorStatus.h"

namespace {

namespace S = DvbsMonitorStatus;

// Maps the parameter to the number of visible channels: 0 gives 4, 36 gives 6, 39 gives 16 and any
// other value gives 8.
int ChannelsOf(int parameter) {
  switch (parameter) {
    case 0: return 4;
    case 36: return 6;
    case 39: return 16;
    default: return 8;
  }
}

}  // namespace

CDVBSMonitorView::CDVBSMonitorView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Signal Monitor"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  // Parameter 39 drops the bitrate and total columns (index 3 and up) from both the headers and
  // the rows.
  const bool counters = parameter != 39;
  int column = 0;
  for (const QString& header : {QStringLiteral(" Lock Status"), QStringLiteral("Signal:"), QString(),
                                QStringLiteral("Bitrate:"), QStringLiteral("Total Bitrate:")}) {
    auto* label = new QLabel(header, this);
    label->setVisible(counters || column < 3);
    grid->addWidget(label, 0, column++);
  }
  const int shown = shownChannels();
  for (int k = 0; k < kChannels; ++k) {
    auto* lamp = new StatusIndicator(QStringLiteral("CH%1").arg(k + 1), this);
    auto* bar = new QProgressBar(this);
    bar->setTextVisible(false);
    // This range only holds until the first reply, which sets the range to its own bar maximum.
    bar->setRange(0, 28);
    auto* level = new QLabel(this);
    auto* bitrate = new QLabel(this);
    auto* total = new QLabel(this);
    QWidget* const widgets[] = {lamp, bar, level, bitrate, total};
    const int ids[] = {kLockLamp, kLevelBar, kLevelText, kBitrateText, kTotalText};
    for (int c = 0; c < 5; ++c) {
      QWidget* w = widgets[c];
      RegisterControl(ids[c] + k, w);
      grid->addWidget(w, k + 1, c);
      w->setVisible(k < shown && (counters || c < 3));
    }
  }
  form.Finish();
}

int CDVBSMonitorView::shownChannels() const { return ChannelsOf(pageParameter()); }

std::vector<std::uint8_t> CDVBSMonitorView::HandledReplyCodes() const { return {S::kCommand}; }

void CDVBSMonitorView::ClearDeviceData() {
  typeRefused_ = false;
  for (int k = 0; k < kChannels; ++k) {
    controlAs<StatusIndicator>(kLockLamp + k)->setOn(false);
    controlAs<QProgressBar>(kLevelBar + k)->setValue(0);
    for (int id : {kLevelText, kBitrateText, kTotalText}) controlAs<QLabel>(id + k)->clear();
  }
}

void CDVBSMonitorView::Start() {
  // Starting needs a bound device, the page being current and no poll already running. The flag
  // keeps a show that follows OnInitialUpdate from starting a second poll.
  if (started_ || !boundDevice() || !isShownPage()) return;
  started_ = true;
  SendCommand(LinkFrame::kVersion);
  StartStatusPoll(kPollTimer, kPollMs);
}

void CDVBSMonitorView::OnInitialUpdate() {
  started_ = false;
  Start();
}

void CDVBSMonitorView::showEvent(QShowEvent* event) {
  CFormTemplateView::showEvent(event);
  Start();
}

void CDVBSMonitorView::hideEvent(QHideEvent* event) {
  CFormTemplateView::hideEvent(event);
  // A spontaneous hide, one that comes from the window system such as minimising, keeps the poll
  // running. Only hides made by the application stop it.
  if (event->spontaneous()) return;
  started_ = false;
  KillPageTimer(kPollTimer);
}

void CDVBSMonitorView::OnStatusPoll() { SendCommand(S::kCommand); }

void CDVBSMonitorView::OnDeviceResponse(const ReplyView& reply) {
  // A status reply shows the status; it never ends a wait another command started.
  if (reply.command() != S::kCommand) return;
  if (!S::LayoutForParameter(pageParameter())) {
    if (!typeRefused_) ShowMessage(QStringLiteral("No this Type !"));
    typeRefused_ = true;
    return;
  }
  const auto reading = S::Read(pageParameter(), reply.segmentNumber(), reply.payload());
  if (!reading) return;
  // Only channels that are both shown and present in the reply are updated. With 8 shown and 4 in
  // the reply, rows 5 to 8 keep their old values.
  const int shown = std::min<int>(shownChannels(), int(reading->channels.size()));
  for (int k = 0; k < shown; ++k) {
    const S::Channel& c = reading->channels[std::size_t(k)];
    controlAs<StatusIndicator>(kLockLamp + k)->setOn(c.locked);
    auto* bar = controlAs<QProgressBar>(kLevelBar + k);
    bar->setRange(0, reading->barMaximum);
    bar->setValue(std::min(c.level, reading->barMaximum));
    controlAs<QLabel>(kLevelText + k)->setText(QString::fromStdString(c.LevelText()));
    // Bitrate texts change only when the reply carries them; otherwise they keep their last text.
    if (c.effective) controlAs<QLabel>(kBitrateText + k)->setText(QString::fromStdString(S::CounterText(*c.effective)));
    if (c.total) controlAs<QLabel>(kTotalText + k)->setText(QString::fromStdString(S::CounterText(*c.total)));
  }
}
