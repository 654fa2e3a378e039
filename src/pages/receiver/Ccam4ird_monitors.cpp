/*
 * Monitors one CI receiver channel per tab, with a read and a periodic poll that both send the
 * same command with the channel byte. OnDeviceResponse drops answers for another channel and shows
 * the status of every answer. It passes to the base view only the answer to a read, told apart by
 * readPending_, so ShowRecord refills the tuner fields only after a read and a poll leaves edits
 * alone. BuildPayload builds the tuner write from the last read record and the edited controls.
 * The ASI variant hides quality, level and Set, and skips the tuner fields.
 */
#include "pages/receiver/Ccam4ird_monitors.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/ChannelTabs.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/CiSourceForm.h"

namespace {

namespace C = CiSource;

// The input type field is looked up within the record's own layout.
std::uint32_t InputType(const WireRecord& record) { return record.Get(C::FieldIn(record.layout(), C::kInputType)); }

}  // namespace

Ccam4ird_monitors::Ccam4ird_monitors(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, C::ChannelLayout(), kWait15s, parent) {
  RequestVersionAfterRead(true);
  FormBuilder form(this);
  tabs_ = AddChannelTabs(form, *this, kChannelTabs, int(ReceiverChannel::kCount));

  CiTunerGroup::Build(form, *this, QStringLiteral("Input Parameter"), QStringLiteral("Modulation Mode"));
  form.NextColumn().Group(QStringLiteral("Status"));
  auto* lock = new StatusIndicator(QStringLiteral("Lock"), this);
  RegisterControl(kLockLamp, lock);
  form.currentGroup()->layout()->addWidget(lock);
  form.Text(kQualityText, QStringLiteral("Signal Quality"));
  form.Text(kLevelText, QStringLiteral("Signal Level:"));
  form.Text(kBitrateText, QStringLiteral("Output Bitrate(Kbps):"));
  auto* bar = new QProgressBar(this);
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  RegisterControl(kQualityBar, bar);
  form.currentGroup()->layout()->addWidget(bar);
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // Starts from type 0, the same state ClearDeviceData returns to.
  CiTunerGroup::ShowType(*this, 0);
  if (asi()) {
    // On the ASI variant only the lock lamp, the bitrate and Get stay visible.
    for (int id : {kQualityText, kLevelText, kQualityBar}) control(id)->hide();
    control(kSetButton)->hide();
  }
}

std::vector<std::uint8_t> Ccam4ird_monitors::HandledReplyCodes() const { return {C::kReadCommand, C::kWriteCommand}; }

std::uint8_t Ccam4ird_monitors::shownChannel() const { return std::uint8_t(tabs_->currentIndex() + 1); }

std::vector<std::uint8_t> Ccam4ird_monitors::ReadRequest() const {
  // Set on every read request, which is why the flag is mutable in this const method.
  readPending_ = true;
  return {shownChannel()};
}

void Ccam4ird_monitors::OnInitialUpdate() {
  // Polling runs only when a device is bound, every kPollMs (1500 ms) on timer kPollTimer.
  if (boundDevice()) StartStatusPoll(kPollTimer, kPollMs);
  CSingleRecordView::OnInitialUpdate();
}

void Ccam4ird_monitors::OnStatusPoll() {
  const std::uint8_t channel = shownChannel();
  // Same command and byte as a read, so only readPending_ tells the two answers apart.
  SendCommand(C::kReadCommand, &channel, 1);
}

void Ccam4ird_monitors::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // Reset so that a poll's answer after the clear is not taken for a read's.
  readPending_ = false;
  CiTunerGroup::ShowType(*this, 0);
  for (int id : {kQualityText, kLevelText, kBitrateText}) controlAs<QLabel>(id)->clear();
  controlAs<QProgressBar>(kQualityBar)->setValue(0);
  controlAs<StatusIndicator>(kLockLamp)->setOn(false);
}

void Ccam4ird_monitors::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == C::kReadCommand) {
    const auto p = reply.payload();
    // Another channel's answer (a poll sent before the tab changed) is not this tab's.
    if (p.size() > C::kChannelStatusSize && p[C::kChannelStatusSize] != shownChannel()) return;
    ShowStatus(reply);
    // A poll refreshes the status only: the operator's edits stay.
    if (!readPending_) return;
    readPending_ = false;
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void Ccam4ird_monitors::ShowStatus(const ReplyView& reply) {
  const auto s = C::ReadChannelStatus(reply.payload());
  if (!s) return;
  controlAs<StatusIndicator>(kLockLamp)->setOn(s->locked);
  // Quality comes in hundredths: 8750 shows 87 on the bar and "87.50%"; 12000 pins the bar at 100.
  controlAs<QProgressBar>(kQualityBar)->setValue(std::min(s->qualityHundredths / 100, 100));
  controlAs<QLabel>(kQualityText)->setText(QString::asprintf("%.2f%%", s->qualityHundredths / 100.0));
  controlAs<QLabel>(kLevelText)->setText(QString::asprintf("%.2fdb", s->levelHundredths / 100.0));
  controlAs<QLabel>(kBitrateText)->setText(QString::number(s->kbps));
}

void Ccam4ird_monitors::ShowRecord(const WireRecord& record) {
  // The ASI inputs have no tuner fields, so the read record is not shown.
  if (asi()) return;
  const std::uint32_t type = InputType(record);
  // An unknown type shows no fields; type 0 fails without a message.
  if (!CiTunerGroup::ShowType(*this, type)) {
    if (type != 0) ShowMessage(QStringLiteral("No this type parameter!"));
    return;
  }
  CiTunerGroup::Fill(*this, type, CiSourceFormFromRecord(record));
}

std::optional<std::vector<std::uint8_t>> Ccam4ird_monitors::BuildPayload() {
  const std::uint32_t type = InputType(lastRead());
  // Nothing is sent, and no message shown, for the ASI variant or a non-tuner type.
  if (asi() || !C::IsTunerType(type)) return std::nullopt;
  // The form starts from the last read record, so fields the controls do not cover go back
  // unchanged.
  CiSourceForm form = CiSourceFormFromRecord(lastRead());
  CiTunerGroup::Read(*this, type, form);
  TunerWriteOutcome outcome = BuildCiTunerWrite(form, lastRead());
  if (!outcome.result) {
    ShowMessage(QString::fromStdString(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}
