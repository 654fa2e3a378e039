/*
 * Builds the gateway signal monitor page: a grid of sixteen channel rows fed by a polled status
 * reply, and one channel combo per output that is read and written as a single record. Status
 * replies are decoded here and update each row's lamp, bar, texts and min/max tracker. Every other
 * reply goes to CSingleRecordView, and ShowRecord and BuildPayload carry the output combos to and
 * from the record. ShowRowCount shows eight or sixteen rows, first by the parameter and then by
 * each reply.
 */
#include "pages/receiver/CDVBS2signalMonitor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdio>

#include "link/LinkFrame.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/GatewayMonitorStatus.h"

namespace {

namespace G = GatewayMonitorStatus;
namespace P = PhysicalChannelMap;

// Formats kilobits per second as megabits with three decimals, so 12345 becomes 12.345.
QString Mbps(std::int64_t kbps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", double(kbps) / 1000.0);
  return QString::fromLatin1(text);
}

QStringList ChannelChoices() {
  QStringList names;
  // Gives one combo entry per value of the channel list, in the list's order. Each name is copied
  // by its length, not read up to a terminator.
  for (const NamedValue& v : P::Channel().values) names << QString::fromLatin1(v.name.data(), qsizetype(v.name.size()));
  return names;
}

}  // namespace

CDVBS2signalMonitor::CDVBS2signalMonitor(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, P::Layout(), kWait15s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Signal Monitor"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  int column = 0;
  for (const char* header : {"NO.", "Lock", "Signal Quality", "", "Bitrate(Mbps)", "MIN", "MAX"})
    grid->addWidget(new QLabel(QString::fromLatin1(header), this), 0, column++);
  // Row 0 holds the headers, so channel k sits on grid row k+1, with its number in column 0 and
  // its six controls in columns 1 to 6. A control's id is its base plus k: the lock lamp of
  // channel 3 (k = 2) is 1702.
  for (int k = 0; k < kChannels; ++k) {
    rowNumbers_[std::size_t(k)] = new QLabel(QString::number(k + 1), this);
    grid->addWidget(rowNumbers_[std::size_t(k)], k + 1, 0);
    auto* lamp = new StatusIndicator(QString(), this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    QWidget* const widgets[] = {lamp, bar, new QLabel(this), new QLabel(this), new QLabel(this), new QLabel(this)};
    const int ids[] = {kLockLamp, kQualityBar, kQualityText, kBitrateText, kMinText, kMaxText};
    for (int c = 0; c < 6; ++c) {
      RegisterControl(ids[c] + k, widgets[c]);
      grid->addWidget(widgets[c], k + 1, c + 1);
    }
    // Registers each channel's tracker so that a new binding starts its min and max over.
    RestartOnBinding(bitrates_[std::size_t(k)]);
  }
  form.Text(kTotalText, QStringLiteral("BitRate:"));
  form.NextColumn().Group(QStringLiteral("Physics Ch."));
  for (int output = 0; output < int(P::kOutputs); ++output)
    form.Combo(kPhysicsCombo + output, QStringLiteral("Output %1:").arg(output + 1), ChannelChoices());
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  form.Finish();
  // Parameter 48 starts with sixteen rows and any other parameter with eight. Each status reply
  // then sets the row count from the device's own report.
  ShowRowCount(parameter == 48 ? 16 : 8);
}

std::vector<std::uint8_t> CDVBS2signalMonitor::HandledReplyCodes() const {
  // Adds the status command to the base's codes, so its replies also reach OnDeviceResponse here.
  std::vector<std::uint8_t> codes = CSingleRecordView::HandledReplyCodes();
  codes.push_back(G::kCommand);
  return codes;
}

void CDVBS2signalMonitor::ShowRowCount(int rows) {
  for (int k = 0; k < kChannels; ++k) {
    rowNumbers_[std::size_t(k)]->setVisible(k < rows);
    for (int id : {kLockLamp, kQualityBar, kQualityText, kBitrateText, kMinText, kMaxText})
      control(id + k)->setVisible(k < rows);
  }
}

void CDVBS2signalMonitor::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  for (int k = 0; k < kChannels; ++k) {
    controlAs<StatusIndicator>(kLockLamp + k)->setOn(false);
    controlAs<QProgressBar>(kQualityBar + k)->setValue(0);
    for (int id : {kQualityText, kBitrateText, kMinText, kMaxText}) controlAs<QLabel>(id + k)->clear();
  }
  controlAs<QLabel>(kTotalText)->clear();
  for (int output = 0; output < int(P::kOutputs); ++output) controlAs<ListCombo>(kPhysicsCombo + output)->clearWireValue();
}

void CDVBS2signalMonitor::OnInitialUpdate() {
  // Polling starts only when a device is bound: a version request goes first, then the status
  // timer starts.
  if (boundDevice()) {
    SendCommand(LinkFrame::kVersion);
    StartStatusPoll(kPollTimer, kPollMs);
  }
  CSingleRecordView::OnInitialUpdate();
}

void CDVBS2signalMonitor::OnStatusPoll() { SendCommand(G::kCommand); }

void CDVBS2signalMonitor::OnDeviceResponse(const ReplyView& reply) {
  // Replies other than the status command go to the base, and status replies never reach it.
  if (reply.command() != G::kCommand) {
    CSingleRecordView::OnDeviceResponse(reply);
    return;
  }
  const auto reading = G::Read(pageParameter(), reply.segmentNumber(), reply.payload());
  // A status reply that cannot be decoded leaves the screen unchanged.
  if (!reading) return;
  ShowRowCount(reading->sixteenRows ? 16 : 8);
  for (std::size_t k = 0; k < reading->channels.size(); ++k) {
    const G::Channel& c = reading->channels[k];
    const int i = int(k);
    controlAs<StatusIndicator>(kLockLamp + i)->setOn(c.locked);
    // The bar is clamped to its 0..100 range, but the text keeps the full value with two decimals:
    // quality 7 and hundredths 5 give 7.05%.
    controlAs<QProgressBar>(kQualityBar + i)->setValue(std::min(c.quality, 100));
    controlAs<QLabel>(kQualityText + i)->setText(QString::asprintf("%d.%02d%%", c.quality, c.hundredths));
    // The reading is added before min and max are shown, so both include the current bitrate.
    bitrates_[k].Add(c.kbps);
    controlAs<QLabel>(kBitrateText + i)->setText(Mbps(c.kbps));
    controlAs<QLabel>(kMinText + i)->setText(Mbps(*bitrates_[k].minimum()));
    controlAs<QLabel>(kMaxText + i)->setText(Mbps(*bitrates_[k].maximum()));
  }
  controlAs<QLabel>(kTotalText)->setText(Mbps(reading->totalKbps));
}

void CDVBS2signalMonitor::ShowRecord(const WireRecord& record) {
  for (std::size_t output = 0; output < P::kOutputs; ++output)
    controlAs<ListCombo>(kPhysicsCombo + int(output))->setWireValue(record.GetElement(P::Outputs(), output, P::Channel()));
}

std::optional<std::vector<std::uint8_t>> CDVBS2signalMonitor::BuildPayload() {
  // Starts from the last read record. An output whose combo holds no wire value keeps the channel
  // the device reported, and all other fields go back unchanged.
  WireRecord record = lastRead();
  for (std::size_t output = 0; output < P::kOutputs; ++output)
    if (const auto value = controlAs<ListCombo>(kPhysicsCombo + int(output))->wireValue())
      record.SetElement(P::Outputs(), output, P::Channel(), *value);
  return record.Encode();
}
