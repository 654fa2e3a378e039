/*
 * Edits an encoder's IP output settings: local address, gateway, mask, MAC, source port, stream
 * mode and the destination rows. The page parameter picks the record layout (compact for 87,
 * per-destination records otherwise), the number of destinations, and whether the MPTS/SPTS choice
 * shows. ShowRecord copies a read record into the controls and sets sptsCount_, and
 * ShowDestinations then hides the rows beyond the shown count. BuildPayload starts from the last
 * read record, refuses bad input with a message, and writes the controls back through FillCompact
 * or FillRecords before encoding. headerByte2_ keeps the segment number of read replies for
 * ShowRecord.
 */
#include "pages/encoder/CEncoderIPOutView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "model/Ipv4Address.h"
#include "pages/encoder/IpOutputRecord.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "wire/DecimalText.h"
#include "wire/DottedIpText.h"
#include "wire/FieldEntry.h"
#include "wire/MacText.h"

namespace {

namespace R = IpOutputRecord;

// The page parameter that selects the compact layout and the full set of destination rows.
constexpr int kCompactVariant = 87;
// Device type code for which the mode is always SPTS and the radio choice stays hidden.
constexpr std::uint16_t kGatewaySptsType = 0x2125;
// Bit of a read reply's segment number that limits parameter 82 to four destinations.
constexpr std::uint8_t kFourDestinationsBit = 0x08;

const WireLayout& LayoutFor(int parameter) {
  return parameter == kCompactVariant ? R::CompactLayout() : R::RecordsLayout();
}

// Builds a field path such as "records[2].port" for the record's text and element accessors.
std::string Path(const char* array, int index, const char* field) {
  return std::string(array) + "[" + std::to_string(index) + "]." + field;
}

QString Range65535(const QString& prefix) {
  return prefix + QStringLiteral("Value range should be between 0-65535");
}

// A port typed as digits, at most 65535.
std::optional<std::uint32_t> PortValue(const QString& text) {
  // Only trimmed digits, at most five, are taken: "8000" and "65535" pass, while "65536", "-1",
  // "123456" and an empty field fail.
  const std::string digits = text.trimmed().toStdString();
  if (digits.empty() || !IsDecimalText(digits) || digits.size() > 5) return std::nullopt;
  const std::int64_t value = LeadingNumber(digits);
  if (value > 65535) return std::nullopt;
  return std::uint32_t(value);
}

std::string Dotted(const std::array<std::uint8_t, 4>& b) {
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace

CEncoderIPOutView::CEncoderIPOutView(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, LayoutFor(parameter), kWait15s, parent) {
  FormBuilder form(this);
  // Adds a labelled address editor on the next free row of the current group, whose layout must be
  // a grid.
  const auto addressRow = [this, &form](int id, const QString& caption) {
    auto* edit = new Ipv4AddressEdit(this);
    RegisterControl(id, edit);
    auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, form.currentGroup()), row, 0);
    grid->addWidget(edit, row, 1);
  };
  form.Group(QStringLiteral("Local IP Adress"));
  addressRow(kLocalIpEdit, QStringLiteral("IP Adress:"));
  addressRow(kGatewayEdit, QStringLiteral("Gateway:"));
  addressRow(kMaskEdit, QStringLiteral("Subnet Mask:"));
  form.Edit(kMacEdit, QStringLiteral("MAC Adress:"), 17);
  form.Edit(kSourcePortEdit, QStringLiteral("Source Port:"), 5);
  connect(form.Radio(kMptsRadio, QStringLiteral("MPTS")), &QRadioButton::clicked, this, [this] { ShowDestinations(); });
  connect(form.Radio(kSptsRadio, QStringLiteral("SPTS")), &QRadioButton::clicked, this, [this] { ShowDestinations(); });
  // Two groups of eight destination rows each. Every control is registered as its base id plus the
  // destination number, which ShowDestinations and both fill methods rely on.
  for (int group = 0; group < 2; ++group) {
    form.NextColumn().Group(pageParameter() == 97 && group == 0 ? QStringLiteral("IP Input Setting")
                                                                : QStringLiteral("Destination IP Out Setting"));
    RegisterControl(group == 0 ? kDestinationGroup : kDestinationGroup2, form.currentGroup());
    auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
    for (int i = group * 8; i < group * 8 + 8; ++i) {
      auto* ip = new Ipv4AddressEdit(this);
      auto* port = new QLineEdit(this);
      port->setMaxLength(5);
      // Parameter 85 labels the first row's box "Encrypted"; it is still the same enable control.
      auto* enable = new QCheckBox(i == 0 && pageParameter() == 85 ? QStringLiteral("Encrypted") : QStringLiteral("Enable"), this);
      RegisterControl(kDestinationIp + i, ip);
      RegisterControl(kDestinationPort + i, port);
      RegisterControl(kDestinationEnable + i, enable);
      const int row = i - group * 8;
      grid->addWidget(new QLabel(QStringLiteral("IP%1:").arg(i + 1), form.currentGroup()), row, 0);
      grid->addWidget(ip, row, 1);
      grid->addWidget(new QLabel(QStringLiteral("Port:"), form.currentGroup()), row, 2);
      grid->addWidget(port, row, 3);
      grid->addWidget(enable, row, 4);
    }
  }
  connect(form.Button(kGenerateMacButton, QStringLiteral("Generate MAC")), &QPushButton::clicked, this,
          [this] { controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(GenerateMacText())); });
  AddGetSetButtons(form);
  form.Finish();
  // sptsCount_ starts at the variant's count, so rows show correctly before any read.
  sptsCount_ = variantDestinations();
  // The page starts in MPTS, so only the first destination row shows until SPTS is chosen or a
  // read sets the mode.
  controlAs<QRadioButton>(kMptsRadio)->setChecked(true);
  ShowDestinations();
}

// Destinations the parameter supports; any other parameter gives 0, which BuildPayload refuses.
int CEncoderIPOutView::variantDestinations() const {
  switch (pageParameter()) {
    case 1: return 1;
    case 2: return 4;
    case 81:
    case 82:
    case 85:
    case 97: return 8;
    case kCompactVariant: return kMaxDestinations;
    default: return 0;
  }
}

bool CEncoderIPOutView::isCompact() const { return pageParameter() == kCompactVariant; }

// The radios show only for parameters 2, 81, 82 and the compact one, and never for the gateway
// type.
bool CEncoderIPOutView::hasModeChoice() const {
  const int p = pageParameter();
  const bool gateway = boundDevice() && boundDevice()->typeCode == kGatewaySptsType;
  return (p == 2 || p == 81 || p == 82 || p == kCompactVariant) && !gateway;
}

bool CEncoderIPOutView::spts() const {
  // The gateway type counts as SPTS whatever the radios say.
  if (boundDevice() && boundDevice()->typeCode == kGatewaySptsType) return true;
  return controlAs<QRadioButton>(kSptsRadio)->isChecked();
}

// MPTS shows at most one row. With sptsCount_ 8, SPTS shows 8 rows and MPTS shows 1; with 0, both
// show none.
int CEncoderIPOutView::shownDestinations() const { return spts() ? sptsCount_ : std::min(1, sptsCount_); }

void CEncoderIPOutView::ShowDestinations() {
  for (int id : {kMptsRadio, kSptsRadio}) control(id)->setVisible(hasModeChoice());
  const int shown = shownDestinations();
  for (int i = 0; i < kMaxDestinations; ++i)
    for (int base : {kDestinationIp, kDestinationPort, kDestinationEnable}) control(base + i)->setVisible(i < shown);
  // The second group shows only when more than eight rows are shown.
  control(kDestinationGroup2)->setVisible(shown > 8);
}

void CEncoderIPOutView::OnDeviceResponse(const ReplyView& reply) {
  // Kept before the base handles the reply; ShowRecord uses it to pick the parameter 82 row count.
  if (reply.command() == R::kReadCommand) headerByte2_ = reply.segmentNumber();
  CSingleRecordView::OnDeviceResponse(reply);
}

void CEncoderIPOutView::ShowRecord(const WireRecord& record) {
  const auto ip = [this](int id, const WireRecord& r, const std::string& path) {
    std::string text;
    r.GetText(path, text);
    controlAs<Ipv4AddressEdit>(id)->setText(QString::fromStdString(text));
  };
  const auto text = [&record](const std::string& path) {
    std::string out;
    record.GetText(path, out);
    return QString::fromStdString(out);
  };
  std::uint32_t mode = 0;
  if (isCompact()) {
    const std::uint32_t count = record.Get(R::kCompactCount);
    // A count the page cannot lay out keeps the layout it has.
    if (count == 4 || count == 8 || count == 12 || count == 16) sptsCount_ = int(count);
    ip(kLocalIpEdit, record, "local");
    ip(kGatewayEdit, record, "gateway");
    ip(kMaskEdit, record, "mask");
    controlAs<QLineEdit>(kMacEdit)->setText(text("mac"));
    controlAs<QLineEdit>(kSourcePortEdit)->setText(text("sourcePort"));
    mode = record.Get(R::kCompactStreamMode);
    const WireRecordArray& d = R::CompactDestinations();
    for (int i = 0; i < kMaxDestinations; ++i) {
      ip(kDestinationIp + i, record, Path("destinations", i, "destination"));
      controlAs<QLineEdit>(kDestinationPort + i)->setText(text(Path("destinations", i, "port")));
      // Bit 0 of the flags byte drives the box; the other bits stay in the record for FillCompact.
      controlAs<QCheckBox>(kDestinationEnable + i)->setChecked(record.GetElement(d, std::size_t(i), R::kCompactFlags) & 1);
    }
  } else {
    const WireRecordArray& r = R::Records();
    // The rows held in the record, capped at the variant's count but at least 1. Rows beyond that
    // are cleared rather than left with earlier values.
    const int received = int(std::min<std::size_t>(record.ElementCount(r), std::size_t(std::max(variantDestinations(), 1))));
    // Parameter 82 with kFourDestinationsBit set in the read's segment number shows four rows;
    // otherwise the variant's count applies.
    sptsCount_ = pageParameter() == 82 && (headerByte2_ & kFourDestinationsBit) ? 4 : variantDestinations();
    for (int i = 0; i < kMaxDestinations; ++i) {
      const bool has = i < received;
      if (has) {
        ip(kDestinationIp + i, record, Path("records", i, "destination"));
      } else {
        controlAs<Ipv4AddressEdit>(kDestinationIp + i)->clear();
      }
      controlAs<QLineEdit>(kDestinationPort + i)->setText(has ? text(Path("records", i, "port")) : QString());
      // Only an enable byte of exactly 1 ticks the box.
      controlAs<QCheckBox>(kDestinationEnable + i)->setChecked(has && record.GetElement(r, std::size_t(i), R::kEnable) == 1);
    }
    ip(kLocalIpEdit, record, "records[0].local");
    // Gateway and mask from their text forms ("192.168.001.001") when those
    // read as addresses, else from the bytes.
    for (const auto& [id, textField, binaryField] :
         {std::tuple{kGatewayEdit, "gatewayText", "gateway"}, std::tuple{kMaskEdit, "maskText", "mask"}}) {
      std::string stored;
      record.GetText(Path("records", 0, textField), stored);
      if (const auto value = ParseIpv4(stored)) {
        controlAs<Ipv4AddressEdit>(id)->setAddress(*value);
      } else {
        ip(id, record, Path("records", 0, binaryField));
      }
    }
    controlAs<QLineEdit>(kMacEdit)->setText(text("records[0].mac"));
    controlAs<QLineEdit>(kSourcePortEdit)->setText(text("records[0].sourcePort"));
    // The mode comes from the first record: 0 checks MPTS and 1 checks SPTS.
    mode = record.GetElement(r, 0, R::kStreamMode);
  }
  controlAs<QRadioButton>(kMptsRadio)->setChecked(mode == 0);
  controlAs<QRadioButton>(kSptsRadio)->setChecked(mode == 1);
  ShowDestinations();
}

FieldResult CEncoderIPOutView::FillRecords(WireRecord& record) {
  const WireRecordArray& r = R::Records();
  const auto set = [&record](const std::string& path, const std::string& text) { return record.SetText(path, text); };
  const auto address = [this](int id) { return controlAs<Ipv4AddressEdit>(id)->networkBytes(); };
  const auto local = address(kLocalIpEdit);
  const auto gateway = address(kGatewayEdit);
  const auto mask = address(kMaskEdit);
  // All three addresses are checked before anything is written. The first invalid one, in the
  // order local, gateway, mask, names the field in the message.
  if (!local || !gateway || !mask) {
    const QString field = !local ? QStringLiteral("IP Adress") : !gateway ? QStringLiteral("Gateway") : QStringLiteral("Subnet Mask");
    return FieldResult::Refused(RangeText(field, Ipv4AddressEdit::MinimumText(), Ipv4AddressEdit::MaximumText()).toStdString());
  }
  // Only rows present in the read record and within the variant's count are written. After them,
  // local, gateway and mask go into records[0] only, with the gateway and mask text in the padded
  // three-digit form that ShowRecord parses.
  const int received = int(record.ElementCount(r));
  for (int i = 0; i < variantDestinations() && i < received; ++i) {
    // A bad address or port stops the fill at that row. The rows before it are already written
    // into the copy, but BuildPayload then returns no payload.
    const auto ip = address(kDestinationIp + i);
    if (!ip)
      return FieldResult::Refused(RangeText(QStringLiteral("IP%1").arg(i + 1), Ipv4AddressEdit::MinimumText(),
                                            Ipv4AddressEdit::MaximumText()).toStdString());
    set(Path("records", i, "destination"), Dotted(*ip));
    set(Path("records", i, "destinationText"), Dotted(*ip));
    const auto port = PortValue(controlAs<QLineEdit>(kDestinationPort + i)->text());
    if (!port) return FieldResult::Refused(Range65535(QStringLiteral("Port-%1:Port:").arg(i + 1)).toStdString());
    record.SetElement(r, std::size_t(i), R::kPort, *port);
    const bool enabled = controlAs<QCheckBox>(kDestinationEnable + i)->isChecked();
    // An unchanged box keeps the byte as read (it may hold more than 0/1).
    if ((record.GetElement(r, std::size_t(i), R::kEnable) == 1) != enabled)
      record.SetElement(r, std::size_t(i), R::kEnable, enabled ? 1 : 0);
  }
  set("records[0].local", Dotted(*local));
  set("records[0].localText", Dotted(*local));
  set("records[0].gateway", Dotted(*gateway));
  set("records[0].gatewayText", FormatDottedIp3(*gateway));
  set("records[0].mask", Dotted(*mask));
  set("records[0].maskText", FormatDottedIp3(*mask));
  return FieldResult::Ok();
}

// Unlike FillRecords, every destination row is checked and written, shown or hidden.
FieldResult CEncoderIPOutView::FillCompact(WireRecord& record) {
  const WireRecordArray& d = R::CompactDestinations();
  for (const auto& [id, name, label] : {std::tuple{kLocalIpEdit, "local", "IP Adress"}, std::tuple{kGatewayEdit, "gateway", "Gateway"},
                                        std::tuple{kMaskEdit, "mask", "Subnet Mask"}}) {
    const auto bytes = controlAs<Ipv4AddressEdit>(id)->networkBytes();
    if (!bytes)
      return FieldResult::Refused(RangeText(QString::fromLatin1(label), Ipv4AddressEdit::MinimumText(),
                                            Ipv4AddressEdit::MaximumText()).toStdString());
    record.SetText(name, Dotted(*bytes));
  }
  for (int i = 0; i < kMaxDestinations; ++i) {
    const auto ip = controlAs<Ipv4AddressEdit>(kDestinationIp + i)->networkBytes();
    if (!ip)
      return FieldResult::Refused(RangeText(QStringLiteral("IP%1").arg(i + 1), Ipv4AddressEdit::MinimumText(),
                                            Ipv4AddressEdit::MaximumText()).toStdString());
    record.SetText(Path("destinations", i, "destination"), Dotted(*ip));
    const auto port = PortValue(controlAs<QLineEdit>(kDestinationPort + i)->text());
    if (!port) return FieldResult::Refused(Range65535(QStringLiteral("Port-%1:Port:").arg(i + 1)).toStdString());
    record.SetElement(d, std::size_t(i), R::kCompactPort, *port);
    const std::uint32_t flags = record.GetElement(d, std::size_t(i), R::kCompactFlags);
    const bool enabled = controlAs<QCheckBox>(kDestinationEnable + i)->isChecked();
    // Only bit 0 changes, and the other flag bits keep their read values: flags 0x06 with the box
    // ticked become 0x07.
    record.SetElement(d, std::size_t(i), R::kCompactFlags, enabled ? (flags | 1u) : (flags & ~1u));
  }
  return FieldResult::Ok();
}

std::optional<std::vector<std::uint8_t>> CEncoderIPOutView::BuildPayload() {
  // A parameter without destinations is refused before any control is read.
  if (variantDestinations() == 0) {
    ShowMessage(QStringLiteral("Error!"));
    return std::nullopt;
  }
  // Starts from the last read record, so fields the page does not show go back unchanged.
  WireRecord record = lastRead();
  const auto refuse = [this](const FieldResult& r) {
    ShowMessage(QString::fromStdString(r.message));
    return std::nullopt;
  };
  const auto sourcePort = PortValue(controlAs<QLineEdit>(kSourcePortEdit)->text());
  if (!sourcePort) return refuse(FieldResult::Refused(Range65535(QStringLiteral("Source Port:")).toStdString()));
  const std::string macText = controlAs<QLineEdit>(kMacEdit)->text().toStdString();
  if (!ParseMac(macText)) return refuse(FieldResult::Refused("MAC error,please input correct MAC address!"));
  // Compact fields sit at the top level, while the records layout keeps the shared fields in
  // records[0].
  const std::string prefix = isCompact() ? "" : "records[0].";
  record.SetText(prefix + "mac", macText);
  record.SetText(prefix + "sourcePort", std::to_string(*sourcePort));
  // Without the choice on the page the mode goes back as read; the gateway type is SPTS by design.
  if (hasModeChoice() || (boundDevice() && boundDevice()->typeCode == kGatewaySptsType))
    record.SetText(prefix + "streamMode", spts() ? "SPTS" : "MPTS");
  // Either fill can refuse with its own message, and then no payload is returned.
  if (auto r = isCompact() ? FillCompact(record) : FillRecords(record); !r) return refuse(r);
  std::vector<std::uint8_t> payload = record.Encode();
  // The records payload is cut or zero-padded to the variant's number of kSize-byte records. For
  // example, with one record read and parameter 2, the last three records go out as zero bytes.
  if (!isCompact()) payload.resize(std::size_t(variantDestinations()) * R::kSize);
  return payload;
}
