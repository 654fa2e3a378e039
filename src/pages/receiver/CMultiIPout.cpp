/*
 * Edits a block that holds the device's own network settings and a table of IP channels shown
 * sixteen rows per tab, in two columns of eight. ShowRecord copies the read record into block_,
 * rebuilds the tab plan and then calls LoadTab, which fills the form for the current tab from
 * block_. SwitchTab writes the edits of the tab being left into block_ through StoreTab and
 * refuses the switch when a check fails. BuildPayload does the same for the current tab and
 * encodes block_. Input variants also poll for lock status and light one lamp per row of the
 * current tab. rebuildingTabs_ keeps the page's own tab-bar changes from reaching SwitchTab.
 */
#include "pages/receiver/CMultiIPout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <string>
#include <vector>

#include "model/Ipv4Address.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/MultiIpBlocks.h"
#include "wire/DecimalText.h"

namespace {

namespace B = MultiIpBlocks;
namespace S = MultiIpShape;

// The constructor passes this same layout to the base class and to block_, so the two always agree
// on the variant.
const WireLayout& LayoutFor(int parameter) {
  return S::IsInputVariant(parameter) ? B::InputLayout() : B::OutputLayout();
}

// For example, EntryPath(3, "port") gives "channels[3].port".
std::string EntryPath(std::size_t channel, const char* field) {
  return "channels[" + std::to_string(channel) + "]." + field;
}

// For example, RangeMessage("Source Port:", 65535) gives "Source Port:Value range should be
// between 0-65535".
QString RangeMessage(const QString& prefix, int maximum) {
  return prefix + QStringLiteral("Value range should be between %1-%2").arg(0).arg(maximum);
}

// A number typed as decimal digits only, at most `maximum`; empty text is 0.
std::optional<std::uint32_t> DigitsValue(const QString& text, std::uint32_t maximum) {
  const std::string digits = text.toStdString();
  // A limit of ten digits keeps the value inside std::int64_t, because 9999999999 is the largest
  // possible value.
  if (!IsDecimalText(digits) || digits.size() > 10) return std::nullopt;
  const std::int64_t value = LeadingNumber(digits);
  // For example, "65536" with a maximum of 65535 is refused, while "65535" passes.
  if (value > std::int64_t(maximum)) return std::nullopt;
  return std::uint32_t(value);
}

// The enable field is chosen by checking whether the record's layout is the input layout object
// itself. The bytes are copied into a vector so that callers can edit them.
std::vector<std::uint8_t> BitmapOf(const WireRecord& record) {
  const WireField& field = &record.layout() == &B::InputLayout() ? B::kInputEnable : B::kOutputEnable;
  const auto bytes = record.GetBytes(field);
  return {bytes.begin(), bytes.end()};
}

// Uses the same field choice as BitmapOf, so a bitmap read with BitmapOf goes back to the same
// field.
void StoreBitmap(WireRecord& record, const std::vector<std::uint8_t>& bitmap) {
  const WireField& field = &record.layout() == &B::InputLayout() ? B::kInputEnable : B::kOutputEnable;
  record.SetBytes(field, bitmap);
}

}  // namespace

// block_ starts as an empty record of the page's layout. Before any device is bound, typeCode() is
// 0, so the opening plan is built for type 0. Only input variants start the lock poll.
CMultiIPout::CMultiIPout(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, LayoutFor(parameter), kWait15s, parent), block_(LayoutFor(parameter)) {
  RequestVersionAfterRead(true);
  FormBuilder form(this);
  BuildLocalGroup(form);
  BuildChannelColumns(form);
  AddGetSetButtons(form);
  form.Finish();
  ApplyPlan(S::OpeningPlan(pageParameter(), 0));
  if (isInput()) StartStatusPoll(kLockTimer, kLockPollMs);
}

// Returns 0 when no device is bound.
std::uint16_t CMultiIPout::typeCode() const { return boundDevice() ? std::uint16_t(boundDevice()->typeCode) : std::uint16_t(0); }

// Lock replies are registered only for input variants, because only those pages poll for lock
// status.
std::vector<std::uint8_t> CMultiIPout::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes = CSingleRecordView::HandledReplyCodes();
  if (isInput()) codes.push_back(B::kLockCommand);
  return codes;
}

void CMultiIPout::BuildLocalGroup(FormBuilder& form) {
  form.Group(QStringLiteral("Local IP Adress"));
  form.Field(kLocalIpEdit, QStringLiteral("IP Adress:"), new Ipv4AddressEdit(this));
  form.Edit(kSourcePortEdit, QStringLiteral("Source Port:"), 5);
  form.Edit(kMacEdit, QStringLiteral("MAC Adress:"), 17);
  form.Field(kMaskEdit, QStringLiteral("Subnet Mask:"), new Ipv4AddressEdit(this));
  form.Field(kGatewayEdit, QStringLiteral("Gateway:"), new Ipv4AddressEdit(this));
  // The count edit sits beside the local settings; its caption stays hidden.
  form.Edit(kChannelCountEdit, QStringLiteral("Channels:"), 2);
  if (QLabel* caption = form.lastLabel()) caption->hide();
  // The count edit is shown only on input variants. The RTP and UDP radios below appear only on
  // the kInputTransport variant.
  ShowControl(control(kChannelCountEdit), isInput());
  form.Radio(kRtpRadio, QStringLiteral("RTP"));
  form.Radio(kUdpRadio, QStringLiteral("UDP"));
  for (int id : {kRtpRadio, kUdpRadio}) ShowControl(control(id), pageParameter() == S::kInputTransport);
  // The generated MAC goes only into the edit. StoreTab checks it with ParseMac, and it reaches
  // the device only on "Set".
  connect(form.Button(kGenerateMacButton, QStringLiteral("Generate MAC")), &QPushButton::clicked, this,
          [this] { controlAs<QLineEdit>(kMacEdit)->setText(QString::fromStdString(GenerateMacText(macClock_))); });
}

// Row 0 of the grid holds the tab bar. Each column of eight rows uses six grid columns starting at
// x = column*6: copy button or row caption at +0, IP at +1, port at +2, check box at +3 and lamp
// at +4. Row r = column*8 + i sits at grid row 2 + i. For example, row 11 is column 1, i = 3, so
// it sits at grid row 5, columns 6 to 10, with port id kRowPort + 11 = 1331.
void CMultiIPout::BuildChannelColumns(FormBuilder& form) {
  form.NextColumn().Group(QString());
  QGroupBox* group = form.currentGroup();
  auto* grid = qobject_cast<QGridLayout*>(group->layout());
  tabs_ = new QTabBar(group);
  tabs_->setExpanding(false);
  RegisterControl(kTabBar, tabs_);
  grid->addWidget(tabs_, 0, 0, 1, 12);
  // SwitchTab ignores the changes that happen while rebuildingTabs_ is set.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { SwitchTab(index); });
  const auto caption = [group](const QString& text) {
    auto* label = new QLabel(text, group);
    FormBuilder::MarkCaption(label);
    return label;
  };
  for (int column = 0; column < 2; ++column) {
    const int x = column * 6;
    const auto place = [&](QWidget* w, int row, int col) { grid->addWidget(w, row, x + col); };
    auto* copy = new QPushButton(QStringLiteral("IP Copy"), group);
    RegisterControl(column == 0 ? kLeftCopyButton : kRightCopyButton, copy);
    connect(copy, &QPushButton::clicked, this, [this, column] { CopyNetworkPart(column); });
    place(copy, 1, 0);
    columnHeaders_[std::size_t(column)] = {caption(QStringLiteral("Destination IP:")), caption(QStringLiteral("Port:"))};
    place(columnHeaders_[std::size_t(column)][0], 1, 1);
    place(columnHeaders_[std::size_t(column)][1], 1, 2);
    auto* enable = new QCheckBox(QStringLiteral("Enable"), group);
    RegisterControl(column == 0 ? kLeftEnableBox : kRightEnableBox, enable);
    connect(enable, &QCheckBox::clicked, this, [this, column](bool on) { ColumnEnableClicked(column, on); });
    place(enable, 1, 3);
    QLabel* lock = caption(QStringLiteral("Lock"));
    RegisterControl(column == 0 ? kLeftLockHeader : kRightLockHeader, lock);
    place(lock, 1, 4);
    for (int i = 0; i < 8; ++i) {
      const int r = column * 8 + i;
      rowCaptions_[std::size_t(r)] = caption(QString());
      place(rowCaptions_[std::size_t(r)], 2 + i, 0);
      auto* ip = new Ipv4AddressEdit(group);
      RegisterControl(kRowIp + r, ip);
      place(ip, 2 + i, 1);
      auto* port = new QLineEdit(group);
      port->setMaxLength(5);
      RegisterControl(kRowPort + r, port);
      place(port, 2 + i, 2);
      // The "Encrypted" caption appears only on the modulator output variant. Other variants get
      // an uncaptioned box.
      auto* check = new QCheckBox(pageParameter() == S::kModulatorOutput ? QStringLiteral("Encrypted") : QString(), group);
      RegisterControl(kRowCheck + r, check);
      place(check, 2 + i, 3);
      auto* lamp = new StatusIndicator(QString(), group);
      RegisterControl(kRowLamp + r, lamp);
      place(lamp, 2 + i, 4);
    }
  }
  grid->setColumnStretch(1, 0);
}

// at() throws for a row outside 0 to 15.
QString CMultiIPout::rowCaption(int row) const { return rowCaptions_.at(std::size_t(row))->text(); }

// Replaces the plan and rebuilds the tab bar. Removing and adding tabs emits currentChanged, so
// rebuildingTabs_ is set around that work. currentTab_ always goes back to 0, so each read or
// clear shows the first tab.
void CMultiIPout::ApplyPlan(const S::TabPlan& plan) {
  plan_ = plan;
  rebuildingTabs_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(0);
  for (const std::string& title : plan_.titles) tabs_->addTab(QString::fromStdString(title));
  currentTab_ = 0;
  if (tabs_->count() > 0) tabs_->setCurrentIndex(0);
  rebuildingTabs_ = false;
  ShowRows();
}

// The row count comes from the plan for the current tab, or is 0 when the plan has no entry for
// it. Captions show the one-based channel as two digits; for example, channel index 7 shows "08".
void CMultiIPout::ShowRows() {
  const int rows = currentTab_ < int(plan_.rows.size()) ? plan_.rows[std::size_t(currentTab_)] : 0;
  const bool encrypted = pageParameter() == S::kModulatorOutput;
  for (int r = 0; r < kRows; ++r) {
    const bool shown = r < rows;
    rowCaptions_[std::size_t(r)]->setText(QStringLiteral("%1").arg(S::ChannelOf(currentTab_, r) + 1, 2, 10, QLatin1Char('0')));
    ShowControl(rowCaptions_[std::size_t(r)], shown);
    ShowControl(control(kRowIp + r), shown);
    ShowControl(control(kRowPort + r), shown);
    // The check box shows on every visible row of an input variant, but only on the first four
    // rows of the modulator output variant.
    ShowControl(control(kRowCheck + r), shown && (isInput() || (encrypted && r < 4)));
    ShowControl(control(kRowLamp + r), shown && isInput());
  }
  for (int column = 0; column < 2; ++column) {
    // A column shows once the tab has more rows than the columns before it. For example, 10 rows
    // show both columns, while 8 rows show only the left one.
    const bool shown = rows > column * 8;
    ShowControl(control(column == 0 ? kLeftCopyButton : kRightCopyButton), shown);
    ShowControl(control(column == 0 ? kLeftEnableBox : kRightEnableBox), shown && isInput());
    ShowControl(control(column == 0 ? kLeftLockHeader : kRightLockHeader), shown && isInput());
    for (QLabel* header : columnHeaders_[std::size_t(column)]) ShowControl(header, shown);
  }
}

// block_ is reset to an empty record of the same layout. The opening plan is rebuilt for the
// current type code, and all row checks and lamps are switched off.
void CMultiIPout::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  block_ = WireRecord(block_.layout());
  ApplyPlan(S::OpeningPlan(pageParameter(), typeCode()));
  for (int r = 0; r < kRows; ++r) {
    controlAs<QCheckBox>(kRowCheck + r)->setChecked(false);
    qobject_cast<StatusIndicator*>(control(kRowLamp + r))->setOn(false);
  }
}

// Lock replies stop here and never reach the base class. An empty read reply on the modulator
// output variant shows a message and is not passed on either.
void CMultiIPout::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == B::kLockCommand) {
    if (isInput()) ShowLocks(reply);
    return;
  }
  if (reply.command() == B::kReadCommand && reply.size() == 0 && pageParameter() == S::kModulatorOutput) {
    // This device was built without the IP module.
    ShowMessage(QStringLiteral("Do not support this moudle"));
    return;
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void CMultiIPout::ShowRecord(const WireRecord& record) {
  block_ = record;
  if (isInput()) {
    // A reported channel count above kInputChannels is capped before it shapes the plan.
    const unsigned count = std::min<unsigned>(record.Get(B::kChannelCount), unsigned(B::kInputChannels));
    ApplyPlan(S::InputPlan(typeCode(), count));
  } else {
    // The output plan depends on the output mode byte and on the previous plan.
    ApplyPlan(S::OutputPlan(pageParameter(), typeCode(), std::uint8_t(record.Get(B::kOutputMode)), plan_));
  }
  // ApplyPlan has just reset currentTab_ to 0, so the first tab is loaded.
  LoadTab(currentTab_);
}

void CMultiIPout::LoadTab(int tab) {
  const auto text = [this](const std::string& path) {
    std::string out;
    block_.GetText(path, out);
    return QString::fromStdString(out);
  };
  controlAs<QLineEdit>(kLocalIpEdit)->setText(text("local"));
  controlAs<QLineEdit>(kGatewayEdit)->setText(text("gateway"));
  controlAs<QLineEdit>(kMaskEdit)->setText(text("mask"));
  controlAs<QLineEdit>(kSourcePortEdit)->setText(text("sourcePort"));
  controlAs<QLineEdit>(kMacEdit)->setText(text("mac"));
  // The enable bitmap is read from block_, so it includes the edits kept from tabs left earlier.
  const std::vector<std::uint8_t> bitmap = BitmapOf(block_);
  if (isInput()) {
    controlAs<QLineEdit>(kChannelCountEdit)->setText(QString::number(block_.Get(B::kChannelCount)));
    const bool rtp = block_.Get(B::kTransport) == 1;
    controlAs<QRadioButton>(kRtpRadio)->setChecked(rtp);
    controlAs<QRadioButton>(kUdpRadio)->setChecked(!rtp);
    for (int column = 0; column < 2; ++column) {
      // Each tab has two column bytes, at index 2*tab + column. A box is checked only when its
      // byte is exactly 0xFF. For example, the right column of tab 1 reads byte 3, and a byte
      // beyond the bitmap leaves the box unchecked.
      const std::size_t byte = std::size_t(2 * tab + column);
      controlAs<QCheckBox>(column == 0 ? kLeftEnableBox : kRightEnableBox)
          ->setChecked(byte < bitmap.size() && bitmap[byte] == 0xFF);
    }
  }
  const WireRecordArray& entries = B::EntriesOf(block_.layout());
  for (int r = 0; r < kRows; ++r) {
    const std::size_t channel = S::ChannelOf(tab, r);
    // Rows past the layout's channel capacity keep whatever text they held before.
    if (channel >= B::ChannelCapacity(block_.layout())) continue;
    controlAs<QLineEdit>(kRowIp + r)->setText(text(EntryPath(channel, "address")));
    controlAs<QLineEdit>(kRowPort + r)->setText(text(EntryPath(channel, "port")));
    auto* check = controlAs<QCheckBox>(kRowCheck + r);
    // On input variants the box reflects the channel's enable bit. On the modulator output variant
    // the first four rows are checked only when the entry flag equals 1.
    if (isInput()) check->setChecked(S::EnableBit(bitmap, channel));
    if (pageParameter() == S::kModulatorOutput && r < 4) check->setChecked(block_.GetElement(entries, channel, B::kEntryFlag) == 1);
  }
  ShowRows();
}

// Only the source port is checked and stored here.
std::optional<QString> CMultiIPout::StoreLocal(WireRecord& into) const {
  const auto sourcePort = DigitsValue(controlAs<QLineEdit>(kSourcePortEdit)->text(), 65535);
  if (!sourcePort) return RangeMessage(QStringLiteral("Source Port:"), 65535);
  into.Set(B::kSourcePort, *sourcePort);
  return std::nullopt;
}

// Checks run in this order: source port, row ports, MAC, channel count, local addresses, then row
// addresses. The first failure returns with `into` partly written, so both callers work on a copy
// of block_ and drop it when a check is refused.
std::optional<QString> CMultiIPout::StoreTab(int tab, WireRecord& into) const {
  if (auto refused = StoreLocal(into)) return refused;
  const WireRecordArray& entries = B::EntriesOf(into.layout());
  for (int r = 0; r < kRows; ++r) {
    const std::size_t channel = S::ChannelOf(tab, r);
    if (channel >= B::ChannelCapacity(into.layout())) continue;
    const auto port = DigitsValue(controlAs<QLineEdit>(kRowPort + r)->text(), 65535);
    if (!port) return RangeMessage(QStringLiteral("Port-%1:Port:").arg(channel + 1), 65535);
    into.SetElement(entries, channel, B::kEntryPort, *port);
  }
  const std::string mac = controlAs<QLineEdit>(kMacEdit)->text().toStdString();
  if (!ParseMac(mac)) return QStringLiteral("MAC error,please input correct MAC address!");
  into.SetText("mac", mac);
  if (isInput()) {
    const auto count = DigitsValue(controlAs<QLineEdit>(kChannelCountEdit)->text(), std::uint32_t(B::kInputChannels));
    if (!count) return RangeMessage(QStringLiteral("Channels:"), int(B::kInputChannels));
    into.Set(B::kChannelCount, *count);
    // RTP is written only on the transport variant with its radio checked. Other input variants
    // always write 0.
    const bool rtp = pageParameter() == S::kInputTransport && controlAs<QRadioButton>(kRtpRadio)->isChecked();
    into.Set(B::kTransport, rtp ? 1 : 0);
  }
  // Gateway, mask and local IP are checked in that order. An invalid address returns the range
  // text built from the edit's minimum and maximum.
  for (const auto& [id, path, label] :
       {std::tuple{kGatewayEdit, "gateway", "Gateway"}, std::tuple{kMaskEdit, "mask", "Subnet Mask"},
        std::tuple{kLocalIpEdit, "local", "IP Adress"}}) {
    const auto address = controlAs<Ipv4AddressEdit>(id)->address();
    if (!address) return RangeText(QString::fromLatin1(label), Ipv4AddressEdit::MinimumText(), Ipv4AddressEdit::MaximumText());
    into.SetText(path, FormatIpv4(*address));
  }
  // Only the bits of this tab's channels change, so other tabs' enable bits stay as they are in
  // `into`.
  std::vector<std::uint8_t> bitmap = BitmapOf(into);
  for (int r = 0; r < kRows; ++r) {
    const std::size_t channel = S::ChannelOf(tab, r);
    if (channel >= B::ChannelCapacity(into.layout())) continue;
    const auto address = controlAs<Ipv4AddressEdit>(kRowIp + r)->address();
    if (!address)
      return RangeText(QStringLiteral("Destination IP-%1").arg(channel + 1), Ipv4AddressEdit::MinimumText(),
                       Ipv4AddressEdit::MaximumText());
    into.SetText(EntryPath(channel, "address"), FormatIpv4(*address));
    const bool checked = controlAs<QCheckBox>(kRowCheck + r)->isChecked();
    if (isInput()) S::SetEnableBit(bitmap, channel, checked);
    // Only a box the operator changed rewrites its flag byte, which may hold more than 0/1.
    if (pageParameter() == S::kModulatorOutput && r < 4 && (into.GetElement(entries, channel, B::kEntryFlag) == 1) != checked)
      into.SetElement(entries, channel, B::kEntryFlag, checked ? 1 : 0);
  }
  // The bitmap is written back for every variant. For output variants it holds the same bytes it
  // was read with.
  StoreBitmap(into, bitmap);
  return std::nullopt;
}

// The edits are kept in block_ only when every check passes. A refusal leaves block_ unchanged and
// sends nothing.
std::optional<std::vector<std::uint8_t>> CMultiIPout::BuildPayload() {
  WireRecord edited = block_;
  if (auto refused = StoreTab(currentTab_, edited)) {
    ShowMessage(*refused);
    return std::nullopt;
  }
  block_ = edited;
  return block_.Encode();
}

void CMultiIPout::SwitchTab(int index) {
  // Skips the page's own rebuilds, a reselection of the current tab, and the index -1 that QTabBar
  // reports when it has no tabs.
  if (rebuildingTabs_ || index == currentTab_ || index < 0) return;
  // Before any record is read, there are no edits to keep, so the new tab only shows its rows.
  if (readFlags() & kRecordRead) {
    WireRecord edited = block_;
    if (auto refused = StoreTab(currentTab_, edited)) {
      // The tab with the fault stays, with the operator's edits.
      ShowMessage(*refused);
      // The guard stops the switch back to the old tab from entering SwitchTab again.
      rebuildingTabs_ = true;
      tabs_->setCurrentIndex(currentTab_);
      rebuildingTabs_ = false;
      return;
    }
    block_ = edited;
  }
  currentTab_ = index;
  // The lamps belonged to the rows of the previous tab. The next lock reply lights them for the
  // new tab.
  for (int r = 0; r < kRows; ++r) qobject_cast<StatusIndicator*>(control(kRowLamp + r))->setOn(false);
  if (readFlags() & kRecordRead) {
    LoadTab(index);
  } else {
    ShowRows();
  }
}

// The first row of the column is the source. When its address does not parse, nothing changes.
// S::CopyNetworkPart decides which part of each row's address is replaced.
void CMultiIPout::CopyNetworkPart(int column) {
  const auto first = controlAs<Ipv4AddressEdit>(kRowIp + column * 8)->address();
  if (!first) return;
  for (int r = column * 8 + 1; r < column * 8 + 8; ++r) {
    auto* edit = controlAs<Ipv4AddressEdit>(kRowIp + r);
    // A row without an address has no host part to keep.
    if (const auto row = edit->address()) edit->setAddress(S::CopyNetworkPart(*first, *row));
  }
}

// Enabling a column is checked against the bitmap stored in block_, not against unsaved boxes on
// the form. A refusal names the first port to use and unchecks the box. Disabling is never
// refused. Either way, only the form's row boxes change until the tab is stored.
void CMultiIPout::ColumnEnableClicked(int column, bool checked) {
  auto* box = controlAs<QCheckBox>(column == 0 ? kLeftEnableBox : kRightEnableBox);
  if (checked) {
    if (const auto first = S::ColumnEnableRefusal(BitmapOf(block_), currentTab_, column)) {
      ShowMessage(QStringLiteral("please use IP port from 1 to %1 at first!").arg(*first));
      box->setChecked(false);
      return;
    }
  }
  for (int r = column * 8; r < column * 8 + 8; ++r) controlAs<QCheckBox>(kRowCheck + r)->setChecked(checked);
}

// The lock request carries no payload.
void CMultiIPout::OnStatusPoll() { SendCommand(B::kLockCommand); }

// Each half of the current tab reads one byte at LockByteOffset, and bit i lights row half*8 + i.
// For example, a left-half byte of 0x05 lights rows 0 and 2.
void CMultiIPout::ShowLocks(const ReplyView& reply) {
  for (int half = 0; half < 2; ++half) {
    const std::size_t offset = B::LockByteOffset(currentTab_, half);
    const auto bits = reply.u8(offset);
    if (!bits) continue;  // the device reported fewer tabs
    for (int i = 0; i < 8; ++i)
      qobject_cast<StatusIndicator*>(control(kRowLamp + half * 8 + i))->setOn((*bits >> i) & 1);
  }
}
