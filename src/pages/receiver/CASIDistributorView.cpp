/*
 * The ASI distributor's page. For settings it has an auto-switch check, two input radios and a
 * bitrate edit. From the polled status it shows two lock lamps and each input's rates. The check's
 * clicked signal and ShowRecord both call EnableInputChoice, so the radios are enabled only under
 * manual switching. BuildPayload parses the bitrate first and stops on a bad entry; otherwise it
 * writes the switching, input and bitrate bytes over the last record read.
 */
#include "pages/receiver/CASIDistributorView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/GatewayPageParts.h"
#include "wire/FieldEntry.h"

namespace {
namespace D = AsiDistributor;
namespace P = GatewayPageParts;
}  // namespace

CASIDistributorView::CASIDistributorView(PageServices& services, int parameter, QWidget* parent)
    : CPolledRecordView(services, parameter, D::Layout(), D::StatusLayout(), kWait15s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Output Status"));
  connect(form.Check(kAutoSwitchCheck, QStringLiteral("Auto Switch")), &QCheckBox::clicked, this,
          [this] { EnableInputChoice(); });
  form.Radio(kInput1Radio, QStringLiteral("ASI IN 1"));
  form.Radio(kInput2Radio, QStringLiteral("ASI IN 2"));
  form.Edit(kBitrateEdit, QStringLiteral("BitRate:"), 5, QStringLiteral("Mbps"));
  form.NextColumn().Group(QStringLiteral("Lock Status"));
  form.Field(kInput1Lamp, QString(), new StatusIndicator(QStringLiteral("ASI IN 1"), this));
  form.Field(kInput2Lamp, QString(), new StatusIndicator(QStringLiteral("ASI IN 2"), this));
  form.Text(kInput1Rates, QStringLiteral("ASI 1 :"));
  form.Text(kInput2Rates, QStringLiteral("ASI 2 :"));
  AddGetSetButtons(form);
  form.Finish();
  // Input 1 starts checked so one radio is set even when the first record read is in auto mode,
  // which leaves the radios alone.
  controlAs<QRadioButton>(kInput1Radio)->setChecked(true);
  ReadWithoutWait();
  // Unlike the E1 page, this page sends the write without a wait as well as the read.
  WriteWithoutWait();
}

void CASIDistributorView::EnableInputChoice() {
  const bool manual = !controlAs<QCheckBox>(kAutoSwitchCheck)->isChecked();
  control(kInput1Radio)->setEnabled(manual);
  control(kInput2Radio)->setEnabled(manual);
}

void CASIDistributorView::ShowStatus(const WireRecord& status) {
  // Other lock values leave the lamps as they are.
  if (const std::uint32_t lock = status.Get(D::kLockState); lock <= 2) {
    controlAs<StatusIndicator>(kInput1Lamp)->setOn(lock == 1);
    controlAs<StatusIndicator>(kInput2Lamp)->setOn(lock == 2);
  }
  const auto rate = [&](std::size_t i) { return P::Mbps(status.GetElement(D::Rates(), i, D::kKbps)); };
  // Each label shows one input's two rates as "a / b": elements 0 and 1 belong to input 1, and
  // elements 2 and 3 to input 2.
  controlAs<QLabel>(kInput1Rates)->setText(rate(0) + QStringLiteral(" / ") + rate(1));
  controlAs<QLabel>(kInput2Rates)->setText(rate(2) + QStringLiteral(" / ") + rate(3));
}

void CASIDistributorView::ShowRecord(const WireRecord& record) {
  controlAs<QCheckBox>(kAutoSwitchCheck)->setChecked(record.Get(D::kSwitching) == 0);
  // In auto mode the input byte is not shown, and the radios keep their current state.
  if (record.Get(D::kSwitching) != 0) {
    const bool second = record.Get(D::kInput) != 0;
    controlAs<QRadioButton>(kInput2Radio)->setChecked(second);
    controlAs<QRadioButton>(kInput1Radio)->setChecked(!second);
  }
  controlAs<QLineEdit>(kBitrateEdit)->setText(QString::number(record.Get(D::kBitrate)));
  EnableInputChoice();
}

std::optional<std::vector<std::uint8_t>> CASIDistributorView::BuildPayload() {
  WireRecord record = lastRead();
  std::uint32_t bitrate = 0;
  // The trimmed text is parsed against the bitrate field. On failure the message is shown and no
  // payload is returned, so nothing is written.
  if (const FieldResult r = ParseFieldEntry(D::kBitrate, controlAs<QLineEdit>(kBitrateEdit)->text().trimmed().toStdString(), bitrate); !r) {
    ShowMessage(QString::fromStdString(r.message));
    return std::nullopt;
  }
  // A checked box writes 0 (Auto). The input byte comes from the radios even when they are
  // disabled in auto mode.
  record.Set(D::kSwitching, controlAs<QCheckBox>(kAutoSwitchCheck)->isChecked() ? 0 : 1);
  record.Set(D::kInput, controlAs<QRadioButton>(kInput2Radio)->isChecked() ? 1 : 0);
  record.Set(D::kBitrate, bitrate);
  return record.Encode();
}
