/*
 * Builds the IP/ASI gateway page from two records. The configuration record is read and written
 * through the form. The status record drives two lock lamps and the current, highest and lowest
 * bitrate of each direction. ShowRecord fills the fields, then ShowForm shows only the rows that
 * fit the record's form value: the input address, mode and protocol for the input form, or
 * otherwise the destination, the enables and an optional second input. BuildPayload edits a copy
 * of the last read record, checking the addresses, ports and MAC in turn and stopping at the first
 * bad one with a message.
 */
#include "pages/receiver/CIPGateWayView1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/Ipv4Address.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/GatewayPageParts.h"
#include "pages/receiver/IpAsiGatewayBlock.h"

namespace {

namespace B = IpAsiGatewayBlock;
namespace P = GatewayPageParts;

const QString kAsiToIp = QStringLiteral("ASI=>IP");
const QString kIpToAsi = QStringLiteral("IP=>ASI");

}  // namespace

CIPGateWayView1::CIPGateWayView1(PageServices& services, int parameter, QWidget* parent)
    : CPolledRecordView(services, parameter, B::Layout(), B::StatusLayout(), kWait15s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Destination IP Out Setting"));
  form.Field(kDestinationIp, QStringLiteral("Destination IP:"), new Ipv4AddressEdit(this));
  form.Edit(kDestinationPort, QStringLiteral("Port:"), 5);
  form.Check(kOutputEnable, QStringLiteral("Enable"));
  form.Group(QStringLiteral("IP Input Setting"));
  form.Field(kInputIp, QStringLiteral("Input IP:"), new Ipv4AddressEdit(this));
  form.Edit(kInputPort, QStringLiteral("Input Port:"), 5);
  form.Field(kInput2Ip, QStringLiteral("Input IP-2:"), new Ipv4AddressEdit(this));
  form.Edit(kInput2Port, QStringLiteral("Input Port-2:"), 5);
  form.Combo(kModeCombo, QStringLiteral("Mode:"), ListNames(B::kModes));
  form.Combo(kProtocolCombo, QStringLiteral("Protocol Type:"), ListNames(B::kProtocols));
  form.Check(kInputEnable, QStringLiteral("Enable"));
  form.NextColumn().Group(QStringLiteral("Local IP Adress"));
  form.Field(kLocalIp, QStringLiteral("IP Adress:"), new Ipv4AddressEdit(this));
  form.Field(kGatewayIp, QStringLiteral("Gateway:"), new Ipv4AddressEdit(this));
  form.Field(kMaskIp, QStringLiteral("Subnet Mask:"), new Ipv4AddressEdit(this));
  form.Edit(kMacEdit, QStringLiteral("MAC Adress:"), 17);
  form.Edit(kSourcePort, QStringLiteral("Source Port:"), 5);
  form.Group(QStringLiteral("Status"));
  form.Field(kAsiToIpLamp, QString(), new StatusIndicator(kAsiToIp + QStringLiteral(" Unlock "), this));
  form.Text(kAsiToIpBitrate, QStringLiteral("ASI=>IP Bitrate:"));
  form.Text(kAsiToIpMax, QStringLiteral("MAX:"));
  form.Text(kAsiToIpMin, QStringLiteral("MIN:"));
  form.Field(kIpToAsiLamp, QString(), new StatusIndicator(kIpToAsi + QStringLiteral(" Unlock "), this));
  form.Text(kIpToAsiBitrate, QStringLiteral("IP=>ASI Bitrate:"));
  form.Text(kIpToAsiMax, QStringLiteral("MAX:"));
  form.Text(kIpToAsiMin, QStringLiteral("MIN:"));
  connect(form.Button(kGetButton, QStringLiteral("Get")), &QPushButton::clicked, this, [this] {
    // The extremes start over with every "Get".
    asiToIp_.Restart();
    ipToAsi_.Restart();
    Get();
  });
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  connect(form.Button(kAutoGenerateButton, QStringLiteral("Auto Generate")), &QPushButton::clicked, this,
          [this] { controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(GenerateMacText(macClock_))); });
  form.Finish();
  // Both enables start checked until a record says otherwise.
  controlAs<QCheckBox>(kOutputEnable)->setChecked(true);
  controlAs<QCheckBox>(kInputEnable)->setChecked(true);
  // The device keeps a source port the page does not offer.
  ShowFormRow(control(kSourcePort), false);
  // The second input rows start hidden; ShowForm shows them when a record reports that input.
  ShowFormRow(control(kInput2Ip), false);
  ShowFormRow(control(kInput2Port), false);
  // The trackers also restart on each new binding, not only on Get.
  RestartOnBinding(asiToIp_);
  RestartOnBinding(ipToAsi_);
  RequestVersionAfterRead(true);
}

void CIPGateWayView1::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // Returns both lamps to their unlocked text.
  ResetStatus();
}

void CIPGateWayView1::ResetStatus() {
  P::ShowLock(controlAs<StatusIndicator>(kAsiToIpLamp), kAsiToIp, false);
  P::ShowLock(controlAs<StatusIndicator>(kIpToAsiLamp), kIpToAsi, false);
}

void CIPGateWayView1::ShowStatus(const WireRecord& status) {
  // Bit 0 of the lock word is ASI=>IP and bit 1 is IP=>ASI: a value of 2 shows ASI=>IP unlocked
  // and IP=>ASI locked.
  const std::uint32_t lock = status.Get(B::kLock);
  P::ShowLock(controlAs<StatusIndicator>(kAsiToIpLamp), kAsiToIp, lock & 1);
  P::ShowLock(controlAs<StatusIndicator>(kIpToAsiLamp), kIpToAsi, lock & 2);
  // Both directions share one update path, which pairs each status field with its tracker and its
  // three labels.
  const struct {
    const WireField& field;
    MinMaxTracker& tracker;
    int text, max, min;
  } directions[] = {{B::kAsiToIpKbps, asiToIp_, kAsiToIpBitrate, kAsiToIpMax, kAsiToIpMin},
                    {B::kIpToAsiKbps, ipToAsi_, kIpToAsiBitrate, kIpToAsiMax, kIpToAsiMin}};
  for (const auto& d : directions) {
    const std::uint32_t kbps = status.Get(d.field);
    // The value is added before the extremes are read, so they include it. The tracker's values
    // are cast back to 32 bits for formatting.
    d.tracker.Add(kbps);
    controlAs<QLabel>(d.text)->setText(P::Mbps(kbps));
    controlAs<QLabel>(d.max)->setText(P::Mbps(std::uint32_t(*d.tracker.maximum())));
    controlAs<QLabel>(d.min)->setText(P::Mbps(std::uint32_t(*d.tracker.minimum())));
  }
}

void CIPGateWayView1::ShowRecord(const WireRecord& record) {
  const auto address = [&](int id, const WireField& field) {
    P::ShowAddress(record, field, controlAs<Ipv4AddressEdit>(id));
  };
  const auto number = [&](int id, const WireField& field) {
    controlAs<QLineEdit>(id)->setText(QString::number(record.Get(field)));
  };
  address(kDestinationIp, B::kDestination);
  number(kDestinationPort, B::kDestinationPort);
  // An enable is checked only when its field is exactly 1; any other value leaves it unchecked.
  controlAs<QCheckBox>(kOutputEnable)->setChecked(record.Get(B::kOutputEnable) == 1);
  address(kInputIp, B::kInput);
  number(kInputPort, B::kInputPort);
  controlAs<QCheckBox>(kInputEnable)->setChecked(record.Get(B::kInputEnable) == 1);
  address(kInput2Ip, B::kInput2);
  number(kInput2Port, B::kInput2Port);
  address(kLocalIp, B::kLocal);
  // Gateway and mask use the text variant of the address helpers, unlike the other addresses, and
  // BuildPayload takes them back the same way.
  P::ShowAddressText(record, B::kGateway, controlAs<Ipv4AddressEdit>(kGatewayIp));
  P::ShowAddressText(record, B::kMask, controlAs<Ipv4AddressEdit>(kMaskIp));
  std::string mac;
  record.GetText(B::kMac.name, mac);
  controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(mac));
  number(kSourcePort, B::kSourcePort);
  // Mode and protocol exist only in the input form, so other records leave the combos as they
  // were.
  if (record.Get(B::kForm) == B::kInputForm) {
    controlAs<ListCombo>(kModeCombo)->setWireValue(record.Get(B::kMode));
    controlAs<ListCombo>(kProtocolCombo)->setWireValue(record.Get(B::kProtocol));
  }
  ShowForm(record);
}

void CIPGateWayView1::ShowForm(const WireRecord& record) {
  const bool inputForm = record.Get(B::kForm) == B::kInputForm;
  // The second input appears only outside the input form, and only when its presence field is 1.
  const bool secondInput = !inputForm && record.Get(B::kInput2Present) == 1;
  ShowFormRow(control(kInputIp), inputForm || secondInput);
  ShowFormRow(control(kModeCombo), inputForm);
  ShowFormRow(control(kProtocolCombo), inputForm);
  ShowFormRow(control(kInput2Ip), secondInput);
  ShowFormRow(control(kInput2Port), secondInput);
  ShowFormRow(control(kDestinationIp), !inputForm);
  ShowFormRow(control(kDestinationPort), !inputForm);
  ShowFormRow(control(kOutputEnable), !inputForm);
  ShowFormRow(control(kInputEnable), !inputForm);
}

std::optional<std::vector<std::uint8_t>> CIPGateWayView1::BuildPayload() {
  // Fields the page does not write, such as the source port, go back exactly as they were read.
  WireRecord record = lastRead();
  const auto refuse = [this](const QString& message) -> std::optional<std::vector<std::uint8_t>> {
    ShowMessage(message);
    return std::nullopt;
  };
  const struct {
    int id;
    const WireField& field;
  } addresses[] = {{kDestinationIp, B::kDestination}, {kInputIp, B::kInput}, {kInput2Ip, B::kInput2}, {kLocalIp, B::kLocal}};
  for (const auto& a : addresses)
    if (!P::TakeAddress(controlAs<Ipv4AddressEdit>(a.id), a.field, record)) return refuse(P::AddressRefusal(a.field));
  const struct {
    int id;
    const WireField& field;
  } ports[] = {{kDestinationPort, B::kDestinationPort}, {kInputPort, B::kInputPort}, {kInput2Port, B::kInput2Port}};
  for (const auto& p : ports) {
    // Every port is checked, including ports in hidden rows. The first one TypedPort refuses ends
    // the build with the range message.
    const auto port = P::TypedPort(controlAs<QLineEdit>(p.id), p.field);
    if (!port) return refuse(QString::fromLatin1(P::kPortRangeMessage));
    record.Set(p.field, *port);
  }
  for (const auto& [id, field] : {std::pair<int, const WireField&>{kGatewayIp, B::kGateway}, {kMaskIp, B::kMask}})
    if (!P::TakeAddressText(controlAs<Ipv4AddressEdit>(id), field, record))
      return refuse(P::AddressRefusal(field));
  // Surrounding spaces are trimmed from the MAC before parsing, and a MAC that will not parse
  // refuses the write.
  const auto mac = ParseMac(controlAs<QLineEdit>(kMacEdit)->text().trimmed().toStdString());
  if (!mac) return refuse(QString::fromLatin1(P::kMacMessage));
  record.SetBytes(B::kMac, *mac);
  P::TakeCheck(controlAs<QCheckBox>(kOutputEnable), B::kOutputEnable, record);
  P::TakeCheck(controlAs<QCheckBox>(kInputEnable), B::kInputEnable, record);
  // Mode and protocol are written only for the input form, and only when their combo holds a
  // value; otherwise the read values stay.
  if (record.Get(B::kForm) == B::kInputForm) {
    if (const auto mode = controlAs<ListCombo>(kModeCombo)->wireValue()) record.Set(B::kMode, *mode);
    if (const auto protocol = controlAs<ListCombo>(kProtocolCombo)->wireValue()) record.Set(B::kProtocol, *protocol);
  }
  return record.Encode();
}
