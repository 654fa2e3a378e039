/*
 * Runs the output status page: a timer started on show and killed on hide polls the device with
 * the read command, and each reply updates the labels, the min/max trackers and the graph.
 * awaitedOutput_ ties a request to its reply: it is set only when a poll was sent and cleared
 * before the reply is shown, so replies nobody asked for are ignored. With two outputs, A is
 * polled first and B is asked for from A's reply, so their requests never overlap. Each showing,
 * and the first update, restarts the extremes and the graph and asks for the device's versions.
 */
#include "pages/mux/CMuxMonitorView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

#include "link/LinkFrame.h"
#include "pages/framework/CGraghCtrl.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/mux/AsiMonitorStatus.h"
#include "wire/DecimalText.h"
#include "wire/WireRecord.h"

namespace {

namespace A = AsiMonitorStatus;

constexpr std::uint32_t kSeriesColours[] = {0x0000FF, 0x00FF00};  // 0x00BBGGRR: red, green

// Shows the kbps value in thousandths, that is as Mbit/s, to match the Mbps captions.
QString Mbps(std::int64_t kbps) { return QString::fromStdString(FormatThousandths(std::uint64_t(kbps))); }

}  // namespace

CMuxMonitorView::CMuxMonitorView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  auto* layout = new QGridLayout(this);
  const int outputs = twoOutputs() ? 2 : 1;
  for (int o = 0; o < outputs; ++o) {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    const QString port = QStringLiteral("%1 Port ").arg(QChar(char16_t(u'A' + o)));
    // Indexed by offset, so the order must follow kProgramsOffset to kMinOffset (0 to 3).
    const QString captions[] = {
        twoOutputs() ? port + QStringLiteral("Programs:") : QStringLiteral("Program Count:"),
        twoOutputs() ? port + QStringLiteral("Bitrate:") : QStringLiteral("BitRate:"),
        twoOutputs() ? port + QStringLiteral("Max Bitrate:") : QStringLiteral("MAX BitRate:"),
        twoOutputs() ? port + QStringLiteral("Min Bitrate:") : QStringLiteral("MIN BitRate:")};
    for (int offset = kProgramsOffset; offset <= kMinOffset; ++offset) {
      auto* value = new QLabel(group);
      value->setMinimumWidth(80);
      RegisterControl(OutputControl(o, offset), value);
      grid->addWidget(new QLabel(captions[offset], group), offset, 0);
      grid->addWidget(value, offset, 1);
      // The program count has no unit; the three bitrate rows get Mbps.
      if (offset != kProgramsOffset) grid->addWidget(new QLabel(QStringLiteral("Mbps"), group), offset, 2);
    }
    layout->addWidget(group, 0, o);
  }
  auto* lockGroup = new QGroupBox(QStringLiteral("Input Lock"), this);
  auto* lockRow = new QHBoxLayout(lockGroup);
  // One lamp for each of the eight inputs, IN1 to IN8, registered as kLockLampBase + i.
  for (int i = 0; i < int(lamps_.size()); ++i) {
    lamps_[std::size_t(i)] = new StatusIndicator(QStringLiteral("IN%1").arg(i + 1), lockGroup);
    RegisterControl(kLockLampBase + i, lamps_[std::size_t(i)]);
    lockRow->addWidget(lamps_[std::size_t(i)]);
  }
  auto* lockBitrate = new QLabel(lockGroup);
  RegisterControl(kLockBitrateLabel, lockBitrate);
  lockRow->addWidget(lockBitrate);
  lockRow->addStretch(1);
  layout->addWidget(lockGroup, 1, 0, 1, 2);

  graph_ = new CGraghCtrl(this);
  graph_->setMinimumSize(520, 260);
  RegisterControl(kGraph, graph_);
  for (int o = 0; o < outputs; ++o) {
    auto series = std::make_unique<GraphSeries>();
    series->name = twoOutputs() ? QStringLiteral("%1 Port").arg(QChar(char16_t(u'A' + o))).toStdString() : "BitRate";
    series->colour = kSeriesColours[o];
    series->yCap = kGraphYCap;
    series->xUnit = "Sec.";
    series->yUnit = "Mbps";
    // The graph gets a raw pointer, while series_ owns the series and keeps it alive with the
    // page.
    graph_->AddSeries(series.get());
    series_[std::size_t(o)] = std::move(series);
  }
  layout->addWidget(graph_, 2, 0, 1, 2);
  auto* get = new QPushButton(QStringLiteral("Get"), this);
  RegisterControl(kGetButton, get);
  connect(get, &QPushButton::clicked, this, [this] { Get(); });
  layout->addWidget(get, 3, 0, Qt::AlignLeft);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(2, 1);
  for (MinMaxTracker& tracker : bitrates_) RestartOnBinding(tracker);
}

std::vector<std::uint8_t> CMuxMonitorView::HandledReplyCodes() const { return {A::kReadCommand}; }

void CMuxMonitorView::Restart() {
  // Forgetting the awaited output drops a reply still on its way, so it cannot count toward the
  // new extremes.
  awaitedOutput_ = -1;
  for (MinMaxTracker& tracker : bitrates_) tracker.Restart();
  for (auto& series : series_)
    if (series) series->Clear();
  graph_->update();
}

void CMuxMonitorView::ClearDeviceData() {
  Restart();
  // Both outputs are walked; the check guards the labels of B, which are registered only with two
  // outputs.
  for (int o = 0; o < 2; ++o)
    for (int offset = kProgramsOffset; offset <= kMinOffset; ++offset)
      if (auto* label = controlAs<QLabel>(OutputControl(o, offset))) label->clear();
  controlAs<QLabel>(kLockBitrateLabel)->clear();
  // A lock mask of 0 goes to all eight lamps.
  StatusIndicator::ShowBits(lamps_, 0);
}

void CMuxMonitorView::showEvent(QShowEvent* event) {
  CFormTemplateView::showEvent(event);
  // Polling starts on every show and stops in hideEvent, so a hidden page sends no polls.
  StartStatusPoll(kPollTimer, kPollMs);
}

void CMuxMonitorView::OnShownAgain() { Begin(); }

void CMuxMonitorView::OnInitialUpdate() { Begin(); }

void CMuxMonitorView::Begin() {
  // The extremes count from this showing (or binding) on.
  Restart();
  const DevicePtr& device = boundDevice();
  // Versions are asked for only when the device is online and neither it nor the page is busy;
  // otherwise the showing starts without that request.
  if (device && device->isOnline() && !device->isBusy() && !isBusy()) SendCommand(LinkFrame::kVersion);
}

void CMuxMonitorView::hideEvent(QHideEvent* event) {
  CFormTemplateView::hideEvent(event);
  KillPageTimer(kPollTimer);
  // A reply arriving after the page is hidden is then ignored.
  awaitedOutput_ = -1;
}

// Every tick starts with A; B follows from A's reply.
void CMuxMonitorView::OnStatusPoll() { SendPoll(0); }

void CMuxMonitorView::Get() {
  // The same conditions as the timer's polls.
  if (MayPoll()) SendPoll(0);
}

void CMuxMonitorView::SendPoll(int output) {
  // Outputs count from 1 on the wire (A sends 1, B sends 2); a one-output device gets the command
  // without a payload.
  const std::uint8_t request[] = {std::uint8_t(output + 1)};
  const int result = twoOutputs() ? SendCommand(A::kReadCommand, request, sizeof request) : SendCommand(A::kReadCommand);
  // A result other than 1 means nothing went out, so no reply is awaited.
  awaitedOutput_ = result == 1 ? output : -1;
}

void CMuxMonitorView::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() != A::kReadCommand || awaitedOutput_ < 0) return;
  // When sending B's poll fails, awaitedOutput_ stays -1 and the next tick starts again with A.
  const int output = awaitedOutput_;
  // Cleared before showing, so a second reply to the same poll is dropped.
  awaitedOutput_ = -1;
  ShowStatus(output, reply);
  // B is asked for once A has answered.
  if (twoOutputs() && output == 0) SendPoll(1);
}

void CMuxMonitorView::ShowStatus(int output, const ReplyView& reply) {
  // The two-output reply has its own layout. A reply that fails to decode changes nothing shown,
  // though B is still polled after A.
  const auto record = WireRecord::Decode(twoOutputs() ? A::ABLayout() : A::Layout(), reply);
  if (!record) return;
  const std::uint32_t kbps = record->Get(A::kBitrate);
  MinMaxTracker& tracker = bitrates_[std::size_t(output)];
  // Adding first makes maximum and minimum hold values for the dereferences below. For example,
  // samples 38000 then 37500 give a maximum of 38000 and a minimum of 37500.
  tracker.Add(kbps);
  controlAs<QLabel>(OutputControl(output, kProgramsOffset))->setText(QString::number(record->Get(A::kProgramCount)));
  controlAs<QLabel>(OutputControl(output, kBitrateOffset))->setText(Mbps(kbps));
  controlAs<QLabel>(OutputControl(output, kMaxOffset))->setText(Mbps(*tracker.maximum()));
  controlAs<QLabel>(OutputControl(output, kMinOffset))->setText(Mbps(*tracker.minimum()));
  // The lock bitrate and lamps come only from output A's reply.
  if (output == 0) {
    controlAs<QLabel>(kLockBitrateLabel)->setText(QString::asprintf("Lock Bitrate(mbps)%02x", record->Get(A::kLockBitrate)));
    StatusIndicator::ShowBits(lamps_, record->Get(A::kLocked));
  }
  // Dividing kbps by 1000 gives Mbit/s: 38500 becomes 38.5, inside the graph's cap of 100.
  series_[std::size_t(output)]->Append(float(kbps) / 1000.0f);
  graph_->update();
}
