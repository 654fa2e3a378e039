/*
 * Builds the polled page of an eight-channel gateway and moves data between its controls and two
 * device records. The constructor lays out per-channel controls and the device's network settings,
 * registering each per-channel control under a base id plus the channel index. ShowStatus takes
 * the polled status record into the lock lamps and bitrates, and ShowRecord takes the read record
 * into the editable controls. BuildPayload starts from a copy of the last read record, overwrites
 * it with the operator's entries, stops at the first entry it refuses, and encodes the result.
 */
#include "pages/receiver/Casi2ip.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/AsiIpGateway.h"
#include "pages/receiver/GatewayPageParts.h"
#include "wire/ElementField.h"

namespace {

namespace A = AsiIpGateway;
namespace P = GatewayPageParts;

// Names a field inside the index-th element of the Records array; the device-wide settings (local
// IP, gateway, mask, MAC, source port) are all read and written through element 0.
WireField Channel(std::size_t index, const WireField& field) { return ElementField(A::Records(), index, field); }

}  // namespace

Casi2ip::Casi2ip(PageServices& services, int parameter, QWidget* parent)
    : CPolledRecordView(services, parameter, A::Layout(), A::StatusLayout(), kWait20s, parent) {
  FormBuilder form(this);
  for (int n = 0; n < kChannels; ++n) {
    // With kChannels at 8 the column breaks when n is 4, so channels 1-4 fill the first column and
    // 5-8 the second.
    if (n == kChannels / 2) form.NextColumn();
    form.Group(QStringLiteral("Channel-%1").arg(n + 1));
    // Channel n+1's controls sit at base + n, e.g. channel 3's lamp is kLockLamp + 2 = 5252;
    // ShowStatus, ShowRecord and BuildPayload find them with the same arithmetic.
    form.Field(kLockLamp + n, QString(), new StatusIndicator(QString(), this));
    form.Text(kBitrate + n, QStringLiteral("BitRate:"));
    form.Field(kDestinationIp + n, QStringLiteral("Destination IP:"), new Ipv4AddressEdit(this));
    form.Edit(kPort + n, QStringLiteral("Port:"), 5);
    form.Check(kEnable + n, QStringLiteral("Enable"));
  }
  form.NextColumn().Group(QStringLiteral("Local IP Adress"));
  form.Field(kLocalIp, QStringLiteral("IP Adress:"), new Ipv4AddressEdit(this));
  form.Field(kGatewayIp, QStringLiteral("Gateway:"), new Ipv4AddressEdit(this));
  form.Field(kMaskIp, QStringLiteral("Subnet Mask:"), new Ipv4AddressEdit(this));
  form.Edit(kMacEdit, QStringLiteral("MAC Adress:"), 17);
  form.Edit(kSourcePort, QStringLiteral("Source Port:"), 5);
  AddGetSetButtons(form);
  // This only fills the MAC edit from macClock_; nothing reaches the device until the record is
  // sent.
  connect(form.Button(kAutoGenerateButton, QStringLiteral("Auto Generate")), &QPushButton::clicked, this,
          [this] { controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(GenerateMacText(macClock_))); });
  form.Finish();
  // The device's gateway is not offered: it goes back as read.
  ShowFormRow(control(kGatewayIp), false);
  RequestVersionAfterRead(true);
}

void Casi2ip::ShowStatus(const WireRecord& status) {
  const std::uint32_t lock = status.Get(A::kLock);
  for (int n = 0; n < kChannels; ++n) {
    // The lock word is a bit mask with bit n for channel n+1, e.g. 0x05 lights the lamps of
    // channels 1 and 3.
    controlAs<StatusIndicator>(kLockLamp + n)->setOn((lock >> n) & 1);
    controlAs<QLabel>(kBitrate + n)->setText(P::Mbps(status.GetElement(A::Bitrates(), std::size_t(n), A::kKbps)));
  }
}

void Casi2ip::ShowRecord(const WireRecord& record) {
  for (int n = 0; n < kChannels; ++n) {
    const auto i = std::size_t(n);
    P::ShowAddress(record, Channel(i, A::kDestination), controlAs<Ipv4AddressEdit>(kDestinationIp + n));
    controlAs<QLineEdit>(kPort + n)->setText(QString::number(record.GetElement(A::Records(), i, A::kPort)));
    // Only a stored value of exactly 1 shows as checked; any other value shows unchecked.
    controlAs<QCheckBox>(kEnable + n)->setChecked(record.GetElement(A::Records(), i, A::kEnable) == 1);
  }
  P::ShowAddress(record, Channel(0, A::kLocal), controlAs<Ipv4AddressEdit>(kLocalIp));
  P::ShowAddress(record, Channel(0, A::kGateway), controlAs<Ipv4AddressEdit>(kGatewayIp));
  P::ShowAddress(record, Channel(0, A::kMask), controlAs<Ipv4AddressEdit>(kMaskIp));
  std::string mac;
  // The MAC is read by its text path, from element 0 like the other device settings.
  record.GetText("channels[0].mac", mac);
  controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(mac));
  controlAs<QLineEdit>(kSourcePort)->setText(QString::number(record.GetElement(A::Records(), 0, A::kSourcePort)));
}

std::optional<std::vector<std::uint8_t>> Casi2ip::BuildPayload() {
  // Starting from the last read record keeps every field the page does not edit, the hidden
  // gateway among them, as the device sent it.
  WireRecord record = lastRead();
  // Shows the message and returns no payload, so nothing is sent; the partly edited copy is
  // dropped.
  const auto refuse = [this](const QString& message) -> std::optional<std::vector<std::uint8_t>> {
    ShowMessage(message);
    return std::nullopt;
  };
  for (int n = 0; n < kChannels; ++n) {
    const auto i = std::size_t(n);
    const QString channel = QStringLiteral("Channel-%1: ").arg(n + 1);
    const WireField destination = Channel(i, A::kDestination);
    // Channels are checked in order and the first refusal ends the build, e.g. a bad address on
    // channel 2 reports "Channel-2: …" and channels 3-8 are not checked.
    if (!P::TakeAddress(controlAs<Ipv4AddressEdit>(kDestinationIp + n), destination, record))
      return refuse(channel + P::AddressRefusal(destination));
    const auto port = P::TypedPort(controlAs<QLineEdit>(kPort + n), A::kPort);
    if (!port) return refuse(channel + QString::fromLatin1(P::kPortRangeMessage));
    record.SetElement(A::Records(), i, A::kPort, *port);
    P::TakeCheck(controlAs<QCheckBox>(kEnable + n), Channel(i, A::kEnable), record);
  }
  // Only the local address and the mask are taken from the form; the gateway is left out of this
  // list.
  for (const auto& [id, field] : {std::pair<int, const WireField&>{kLocalIp, A::kLocal}, {kMaskIp, A::kMask}}) {
    const WireField own = Channel(0, field);
    if (!P::TakeAddress(controlAs<Ipv4AddressEdit>(id), own, record)) return refuse(P::AddressRefusal(own));
  }
  const auto sourcePort = P::TypedPort(controlAs<QLineEdit>(kSourcePort), A::kSourcePort);
  if (!sourcePort) return refuse(QStringLiteral("Source Port: ") + QString::fromLatin1(P::kPortRangeMessage));
  record.SetElement(A::Records(), 0, A::kSourcePort, *sourcePort);
  // The text is trimmed before parsing, so surrounding spaces do not cause a refusal.
  const auto mac = ParseMac(controlAs<QLineEdit>(kMacEdit)->text().trimmed().toStdString());
  if (!mac) return refuse(QString::fromLatin1(P::kMacMessage));
  record.SetBytes(Channel(0, A::kMac), *mac);
  // The whole record is encoded, not only the fields changed here.
  return record.Encode();
}
