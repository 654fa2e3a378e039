/*
 * Shows the DS3 adapter's two directions, ASI to DS3 and DS3 to ASI, each with a protocol combo, a
 * lock lamp and a bitrate. CPolledRecordView decodes settings records into ShowRecord and status
 * records into ShowStatus. BuildPayload writes the two combos back over a copy of the last read
 * record.
 */
#include "pages/receiver/CDS3AdapterView.h"

#include <QLabel>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/GatewayPageParts.h"

namespace {
namespace D = Ds3Channels;
namespace P = GatewayPageParts;
const QString kAsiToDs3 = QStringLiteral("ASI=>DS3");
const QString kDs3ToAsi = QStringLiteral("DS3=>ASI");
}  // namespace

CDS3AdapterView::CDS3AdapterView(PageServices& services, int parameter, QWidget* parent)
    : CPolledRecordView(services, parameter, D::Layout(), D::StatusLayout(), kWait20s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("ASI To DS3"));
  form.Combo(kAsiToDs3Combo, QStringLiteral("ASI=>DS3 Protocol:"), ListNames(D::kChannels));
  form.Field(kAsiToDs3Lamp, QString(), new StatusIndicator(kAsiToDs3 + QStringLiteral(" Unlock "), this));
  form.Text(kAsiToDs3Bitrate, QStringLiteral("ASI=>DS3 Bitrate: "));
  form.NextColumn().Group(QStringLiteral("DS3 To ASI"));
  form.Combo(kDs3ToAsiCombo, QStringLiteral("DS3=>ASI Protocol: "), ListNames(D::kChannels));
  form.Field(kDs3ToAsiLamp, QString(), new StatusIndicator(kDs3ToAsi + QStringLiteral(" Unlock "), this));
  form.Text(kDs3ToAsiBitrate, QStringLiteral("DS3=>ASI Bitrate: "));
  AddGetSetButtons(form);
  form.Finish();
  RequestVersionAfterRead(true);
}

void CDS3AdapterView::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // A new binding shows both directions as unlocked.
  P::ShowLock(controlAs<StatusIndicator>(kAsiToDs3Lamp), kAsiToDs3, false);
  P::ShowLock(controlAs<StatusIndicator>(kDs3ToAsiLamp), kDs3ToAsi, false);
}

void CDS3AdapterView::ShowStatus(const WireRecord& status) {
  controlAs<QLabel>(kAsiToDs3Bitrate)->setText(P::Mbps(status.Get(D::kAsiToDs3Kbps)));
  controlAs<QLabel>(kDs3ToAsiBitrate)->setText(P::Mbps(status.Get(D::kDs3ToAsiKbps)));
  // Bit 0 of the lock word is DS3=>ASI and bit 1 is ASI=>DS3, so a lock of 2 lights only ASI=>DS3.
  const std::uint32_t lock = status.Get(D::kLock);
  P::ShowLock(controlAs<StatusIndicator>(kDs3ToAsiLamp), kDs3ToAsi, lock & 1);
  P::ShowLock(controlAs<StatusIndicator>(kAsiToDs3Lamp), kAsiToDs3, lock & 2);
}

void CDS3AdapterView::ShowRecord(const WireRecord& record) {
  // A channel of 8 or more leaves nothing selected and goes back as read.
  controlAs<ListCombo>(kAsiToDs3Combo)->setWireValue(record.Get(D::kAsiToDs3));
  controlAs<ListCombo>(kDs3ToAsiCombo)->setWireValue(record.Get(D::kDs3ToAsi));
}

std::optional<std::vector<std::uint8_t>> CDS3AdapterView::BuildPayload() {
  // Only the two channels are the device's to keep: the rest goes as zeros.
  WireRecord record = lastRead();
  for (const auto& [id, field] : {std::pair<int, const WireField&>{kAsiToDs3Combo, D::kAsiToDs3}, {kDs3ToAsiCombo, D::kDs3ToAsi}})
    if (const auto value = controlAs<ListCombo>(id)->wireValue()) record.Set(field, *value);
  return record.Encode();
}
