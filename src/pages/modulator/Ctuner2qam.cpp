/*
 * Builds and drives the tuner source page: four channel groups with edits, a constellation combo,
 * a lock lamp and a signal bar each, switched between a QAM form and a DTMB form by the page
 * parameter. The base view reads the record through ReadRequest and hands it to ShowRecord, and
 * BuildPayload turns the edits back into a record for the write. After OnInitialUpdate starts the
 * status timer, each OnStatusPoll sends the status command, and OnDeviceResponse routes that reply
 * to ShowStatus instead of the base view. Controls are found by id as base plus tuner index, so
 * every per-tuner lookup depends on that numbering.
 */
#include "pages/modulator/Ctuner2qam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/framework/FormHelpers.h"
#include "pages/modulator/TunerSourceSettings.h"
#include "wire/DecimalText.h"
#include "wire/ElementField.h"

namespace {

namespace T = TunerSourceSettings;
// Fixed width shared by the frequency, symbol-rate, constellation and bitrate controls of every
// tuner.
constexpr int kNumberWidth = 110;
// Page parameter that selects the DTMB form; any other value gives the QAM form.
constexpr int kDtmbSourceParameter = 99;

}  // namespace

Ctuner2qam::Ctuner2qam(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, T::Layout(), kWait20s, parent) {
  FormBuilder form(this);
  for (int t = 0; t < kTuners; ++t) {
    // Tuners 0 and 1 fill the first column, and tuners 2 and 3 fill the second.
    if (t == 2) form.NextColumn();
    form.Group(QStringLiteral("Channel %1").arg(t + 1));
    form.Edit(kFrequencyEdit + t, QStringLiteral("Frequency:"), 32767, QStringLiteral("MHz"));
    form.Edit(kSymbolRateEdit + t, QStringLiteral("Symbol:"), 32767, QStringLiteral("MS/s"));
    form.Combo(kConstellationCombo + t, QStringLiteral("Constellation:"), ListNames(T::kConstellations));
    form.Edit(kBitrateEdit + t, QStringLiteral("Bitrate:"), 32767, QStringLiteral("Mbps"));
    // Bitrate is for display only: ShowStatus fills it from the status frame, and BuildPayload
    // never reads it.
    controlAs<QLineEdit>(kBitrateEdit + t)->setReadOnly(true);
    auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
    // The lamp and signal rows go below the rows the builder has already added, so the row count
    // is read after the four entries.
    const int row = grid->rowCount();
    locks_[std::size_t(t)] = new StatusIndicator(QStringLiteral(" Lock Status"), form.currentGroup());
    RegisterControl(kLockIndicator + t, locks_[std::size_t(t)]);
    // The lamp spans all three columns; the next row holds the label, the bar and the percent text
    // in columns 0, 1 and 2.
    grid->addWidget(locks_[std::size_t(t)], row, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Signal:"), form.currentGroup()), row + 1, 0);
    signals_[std::size_t(t)] = new QProgressBar(form.currentGroup());
    signals_[std::size_t(t)]->setRange(0, 100);
    // The bar starts empty and stays so until a status frame reports quality.
    signals_[std::size_t(t)]->setValue(0);
    signals_[std::size_t(t)]->setTextVisible(false);
    RegisterControl(kSignalBar + t, signals_[std::size_t(t)]);
    grid->addWidget(signals_[std::size_t(t)], row + 1, 1);
    auto* percent = new QLabel(QStringLiteral("0%"), form.currentGroup());
    RegisterControl(kSignalText + t, percent);
    grid->addWidget(percent, row + 1, 2);
    for (int id : {kFrequencyEdit, kSymbolRateEdit, kConstellationCombo, kBitrateEdit})
      control(id + t)->setFixedWidth(kNumberWidth);
    // The DTMB form hides symbol rate and constellation and shows bitrate; the QAM form does the
    // reverse.
    ShowFormRow(control(kSymbolRateEdit + t), !isDtmbSource());
    ShowFormRow(control(kConstellationCombo + t), !isDtmbSource());
    ShowFormRow(control(kBitrateEdit + t), isDtmbSource());
  }
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  RequestVersionAfterRead(true);
}

bool Ctuner2qam::isDtmbSource() const { return pageParameter() == kDtmbSourceParameter; }

std::vector<std::uint8_t> Ctuner2qam::HandledReplyCodes() const {
  // Adds the status command to the base view's reply codes, so status frames count among the
  // replies this page takes.
  auto codes = CSingleRecordView::HandledReplyCodes();
  codes.push_back(T::Status::kReadCommand);
  return codes;
}

std::vector<std::uint8_t> Ctuner2qam::ReadRequest() const {
  // Copies the layout's fixed initial request bytes into the read request.
  const auto request = T::Layout().request.initial;
  return {request.begin(), request.end()};
}

void Ctuner2qam::OnInitialUpdate() {
  // Lamps are cleared before polling starts, so no earlier lock state shows while the first status
  // reply is pending.
  for (StatusIndicator* lamp : locks_) lamp->setOn(false);
  // Starts the status timer with its 1500 ms period.
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSingleRecordView::OnInitialUpdate();
}

void Ctuner2qam::OnStatusPoll() { SendCommand(T::Status::kReadCommand); }

void Ctuner2qam::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == T::Status::kReadCommand) {
    // Status replies stop here and do not reach the base view's handling.
    ShowStatus(reply);
    return;
  }
  // A reply without the selector byte 2 is not parsed but still ends the wait.
  CSingleRecordView::OnDeviceResponse(reply);
}

void Ctuner2qam::ShowStatus(const ReplyView& reply) {
  const auto status = WireRecord::Decode(T::Status::Layout(), reply);
  // A frame that does not decode changes no control.
  if (!status) return;
  // One lock bit per tuner drives the four lamps.
  StatusIndicator::ShowBits(locks_, status->Get(T::Status::kLocked));
  for (int t = 0; t < kTuners; ++t) {
    // Bitrates are refreshed from every decoded frame, with or without the tail.
    const std::uint32_t b = status->GetElement(T::Status::kBitrates, std::size_t(t), T::Status::kBitrate);
    controlAs<QLineEdit>(kBitrateEdit + t)->setText(QString::fromStdString(FormatThousandths(b)));
  }
  // Signal quality only from a whole frame of a kind that reports it.
  if (!status->hasTail() || !T::Status::ReportsQuality(status->Get(T::Status::kReportKind))) return;
  // Reached only with the tail and a kind that reports quality; otherwise the bars and percent
  // texts keep their last values.
  for (int t = 0; t < kTuners; ++t) {
    // Clamped so the bar and text stay in range: a raw 130 shows as 100 and "100%".
    const std::uint32_t quality =
        std::min<std::uint32_t>(100, status->GetElement(T::Status::kQualities, std::size_t(t), T::Status::kQuality));
    signals_[std::size_t(t)]->setValue(int(quality));
    controlAs<QLabel>(kSignalText + t)->setText(QStringLiteral("%1%").arg(quality));
  }
}

void Ctuner2qam::ShowRecord(const WireRecord& record) {
  for (int t = 0; t < kTuners; ++t) {
    // Reads field f from entry t of the record's tuner array.
    const auto at = [&](const WireField& f) { return record.GetElement(T::kTuners, std::size_t(t), f); };
    controlAs<QLineEdit>(kFrequencyEdit + t)->setText(QString::fromStdString(FormatThousandths(at(T::Tuner::kFrequency))));
    controlAs<QLineEdit>(kSymbolRateEdit + t)
        ->setText(QString::fromStdString(FormatThousandths(at(T::Tuner::kSymbolRate))));
    // The combo is set by the value on the wire, not by list position.
    controlAs<ListCombo>(kConstellationCombo + t)->setWireValue(at(T::Tuner::kConstellation));
  }
}

std::optional<std::vector<std::uint8_t>> Ctuner2qam::BuildPayload() {
  // Starts from the last record read, so bytes the page does not edit, including the symbol rate
  // in the DTMB form, go back as read.
  WireRecord record = lastRead();
  for (int t = 0; t < kTuners; ++t) {
    // Names field f inside tuner entry t for writing.
    const auto field = [&](const WireField& f) { return ElementField(T::kTuners, std::size_t(t), f); };
    // A refused number stops the write; the device is never retuned to 0 kHz.
    std::vector<std::pair<WireField, int>> numbers = {{field(T::Tuner::kFrequency), kFrequencyEdit}};
    // Symbol rate is written only in the QAM form; both numbers go through the frequency text
    // rule.
    if (!isDtmbSource()) numbers.push_back({field(T::Tuner::kSymbolRate), kSymbolRateEdit});
    for (const auto& [f, id] : numbers)
      if (auto r = ApplyFrequencyText(record, f, controlAs<QLineEdit>(id + t)->text().toStdString()); !r) {
        ShowMessage(QString::fromStdString(r.message));
        return std::nullopt;
      }
    // A combo with no wire value leaves the constellation as read.
    if (const auto value = controlAs<ListCombo>(kConstellationCombo + t)->wireValue())
      record.Set(field(T::Tuner::kConstellation), *value);
  }
  // Encodes the whole record, with every tuner included.
  return record.Encode();
}
