/*
 * Shows and writes a DTMB record with up to kChannels channel entries through one set of
 * per-channel controls switched by a tab bar. working_ is the edited copy: a tab change folds the
 * channel just left into it, and Set builds the payload from a copy of it plus the shared
 * controls. The page parameter selects the variant (one channel, plain, no lock lamps), and a
 * periodic status poll fills the lock lamps and bitrates. The channel count shown follows the byte
 * each read reply carries at kChannelCountOffset; OnDeviceResponse takes it before the base
 * decodes the reply.
 */
#include "pages/modulator/Cdtmb4.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/modulator/Dtmb4Settings.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/framework/FormHelpers.h"
#include "wire/DecimalText.h"
#include "wire/ElementField.h"
#include "wire/FieldEntry.h"

namespace {

namespace D = Dtmb4Settings;
using P = Cdtmb4;

constexpr int kNumberWidth = 80;
// Parameters with their own rules; every other parameter gets per-channel status, table checks and
// lock lamps.
constexpr int kOneChannelParameter = 0;
constexpr int kPlainParameter = 99;
constexpr int kNoLocksParameter = 103;
// Example: with 474 in the first box, the other three of four channels become 482, 490 and 498.
constexpr int kChannelStep = 8;  // MHz between automatic frequencies
constexpr char kFrequencyMessage[] = "RF Frequency value should be '0-9' or '.'";

struct ComboField {
  int id;
  const char* label;
  const WireField* field;
};
constexpr ComboField kCombos[] = {
    {P::kInterleavingCombo, "Interleav:", &D::kInterleaving},
    {P::kFrameModeCombo, "Frame Mode:", &D::kFrameMode},
    {P::kConstellationCombo, "Constellation:", &D::kConstellation},
    {P::kInversionCombo, "Inverse:", &D::kInversion},
    {P::kCarrierModeCombo, "Carrier Mode:", &D::kCarrierMode},
    {P::kNetworkCombo, "Single Freq.:", &D::kNetwork},
    {P::kPilotCombo, "Carrier Pilot:", &D::kPilot},
};

struct TableBox {
  int id;
  const char* text;
  std::uint8_t bit;
};
constexpr TableBox kTableBoxes[] = {{P::kPatCheck, "PAT", kInsertPatBit},
                                    {P::kSdtCheck, "SDT", kInsertSdtBit},
                                    {P::kNitCheck, "NIT", kInsertNitBit},
                                    {P::kPmtCheck, "PMT", kInsertPmtBit},
                                    {P::kCatCheck, "CAT", kInsertCatBit}};

// The power of the multi-channel variants, in 0.1 dB.
constexpr WireField kPowerTenths{.name = "power", .label = "Power", .offset = 2, .width = 2,
                                 .format = FieldFormat::kScaled, .decimals = 1, .unit = "dB"};

// A row of boxes, one per channel, under one caption.
void AddChannelRow(CFormTemplateView* page, QGroupBox* group, const QString& caption, int baseId, bool readOnly) {
  auto* grid = qobject_cast<QGridLayout*>(group->layout());
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(caption, group), row, 0);
  auto* boxes = new QWidget(group);
  auto* line = new QHBoxLayout(boxes);
  line->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < Cdtmb4::kChannels; ++k) {
    auto* edit = new QLineEdit(boxes);
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(kNumberWidth);
    page->RegisterControl(baseId + k, edit);
    line->addWidget(edit);
  }
  line->addStretch(1);
  // The boxes span grid columns 1 to 3 beside the caption.
  grid->addWidget(boxes, row, 1, 1, 3);
}

}  // namespace

Cdtmb4::Cdtmb4(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, D::Layout(), kWait15s, parent), working_(D::Layout()) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Modulator"));
  QGroupBox* modulatorGroup = form.currentGroup();
  for (const ComboField& c : kCombos) form.Combo(c.id, QString::fromLatin1(c.label), ListNames(c.field->values));
  form.Edit(kPowerEdit, QStringLiteral("Power:"), 32767,
            parameter == kPlainParameter ? QStringLiteral("db(70-100)") : QStringLiteral("db(75-100)"));
  form.Check(kPidTrackingCheck, QStringLiteral("PID Tracking"));
  AddChannelRow(this, modulatorGroup, QStringLiteral("Frequency:"), kFrequencyEdit, false);
  AddChannelRow(this, modulatorGroup, QStringLiteral("Bitrate:"), kBitrateEdit, true);
  control(kPowerEdit)->setFixedWidth(kNumberWidth);

  // The channel tabs get a box of their own above the channel's fields (the
  // form lays out its rows from the top of the box).
  form.Group(QString());
  tabs_ = new QTabBar(form.currentGroup());
  RegisterControl(kChannelTabs, tabs_);
  // The tab bar sits alone at row 0, column 0 of its box.
  qobject_cast<QGridLayout*>(form.currentGroup()->layout())->addWidget(tabs_, 0, 0);
  form.Group(QString());
  form.Check(kEnableCheck, QStringLiteral("Enable"));
  form.Edit(kAttenuationEdit, QStringLiteral("ATT(Db):"));
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:0X"));
  form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:0X"));
  for (const TableBox& box : kTableBoxes) form.Check(box.id, QString::fromLatin1(box.text));
  for (int id : {kAttenuationEdit, kTsIdEdit, kNetworkIdEdit}) control(id)->setFixedWidth(kNumberWidth);

  form.Group(QStringLiteral(" Lock Status"));
  RegisterControl(kLockGroup, form.currentGroup());
  auto* lockGrid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  for (int i = 0; i < kChannels; ++i) {
    // The lamps are laid out three per grid row.
    locks_[std::size_t(i)] = new StatusIndicator(QStringLiteral("Channel %1").arg(i + 1), form.currentGroup());
    RegisterControl(kLockIndicator + i, locks_[std::size_t(i)]);
    lockGrid->addWidget(locks_[std::size_t(i)], i / 3, i % 3);
  }
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();

  // A tab change saves the channel left and shows the new one. Only operator edits of the first
  // frequency box fill the others, since textEdited is not emitted for setText.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
  connect(controlAs<QLineEdit>(kFrequencyEdit), &QLineEdit::textEdited, this, [this] { FillFrequencies(); });
  ApplyVariant();
  RequestVersionAfterRead(true);
}

bool Cdtmb4::hasChannelStatus() const {
  return pageParameter() != kOneChannelParameter && pageParameter() != kPlainParameter;
}

// Status replies are handled by this page as well as the record's own codes.
std::vector<std::uint8_t> Cdtmb4::HandledReplyCodes() const {
  auto codes = CSingleRecordView::HandledReplyCodes();
  codes.push_back(D::Status::kReadCommand);
  return codes;
}

// The read request carries the layout's initial request bytes.
std::vector<std::uint8_t> Cdtmb4::ReadRequest() const {
  const auto request = D::Layout().request.initial;
  return {request.begin(), request.end()};
}

// Parameter 0 uses the record's own power field; the others write power as tenths of a dB at
// offset 2.
const WireField& Cdtmb4::PowerField() const {
  return pageParameter() == kOneChannelParameter ? D::kPower : kPowerTenths;
}

// Hides the attenuation row for one channel and the TS and network ID rows for the plain variant.
// Table boxes and PID tracking show only with channel status, and lamps are hidden for parameters
// 99 and 103. Ends with the default count, 1 or 4.
void Cdtmb4::ApplyVariant() {
  const auto show = [this](int id, bool shown) {
    control(id)->setVisible(shown);
    control(id)->setEnabled(shown);
  };
  const bool plain = pageParameter() == kPlainParameter, one = pageParameter() == kOneChannelParameter;
  ShowFormRow(control(kAttenuationEdit), !one);
  for (int id : {kTsIdEdit, kNetworkIdEdit}) ShowFormRow(control(id), !plain);
  for (const TableBox& box : kTableBoxes) show(box.id, hasChannelStatus());
  show(kPidTrackingCheck, hasChannelStatus());
  const bool locks = !plain && pageParameter() != kNoLocksParameter;
  show(kLockGroup, locks);
  SetChannelCount(one ? 1 : 4);
}

void Cdtmb4::SetChannelCount(int count) {
  channelCount_ = count;
  {
    // Without the blocker, rebuilding the tabs would emit currentChanged, and OnTabChanged would
    // fold the controls into working_ for a channel being removed.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (int k = 0; k < count; ++k) tabs_->addTab(QStringLiteral("Channel %1").arg(k + 1));
    tabs_->setCurrentIndex(0);
  }
  tabs_->setVisible(count > 1);
  // Tab 0 is current again, so the controls now belong to channel 0.
  selected_ = 0;
  for (int k = 0; k < kChannels; ++k) {
    control(kFrequencyEdit + k)->setVisible(k < count);
    control(kFrequencyEdit + k)->setEnabled(k < count);
    // One bitrate box unless the device reports each channel's.
    const bool bitrate = pageParameter() != kPlainParameter && (hasChannelStatus() ? k < std::min(count, 4) : k == 0);
    control(kBitrateEdit + k)->setVisible(bitrate);
  }
}

void Cdtmb4::OnInitialUpdate() {
  // The lamps stay off until the first status frame arrives.
  for (StatusIndicator* lamp : locks_) lamp->setOn(false);
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSingleRecordView::OnInitialUpdate();
}

void Cdtmb4::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // working_ follows the cleared record, and the variant's defaults come back.
  working_ = lastRead();
  ApplyVariant();
}

void Cdtmb4::OnStatusPoll() { SendCommand(D::Status::kReadCommand); }

// Status replies never reach the base. For read replies the channel count is taken before the base
// decodes the reply and calls ShowRecord, which uses it. A reply too short to hold the byte gives
// 0.
void Cdtmb4::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == D::Status::kReadCommand) {
    ShowStatus(reply);
    return;
  }
  if (reply.command() == D::kReadCommand)
    replyChannelCount_ = reply.hasAtLeast(D::kChannelCountOffset + 1) ? reply.payload()[D::kChannelCountOffset] : 0;
  CSingleRecordView::OnDeviceResponse(reply);
}

void Cdtmb4::ShowStatus(const ReplyView& reply) {
  // Only whole frames: four bitrates need all 17 bytes.
  const auto status = WireRecord::Decode(D::Status::Layout(), reply);
  // A frame that fails to decode, or lacks the tail when per-channel status is expected, changes
  // nothing.
  if (!status || (hasChannelStatus() && !status->hasTail())) return;
  StatusIndicator::ShowBits(locks_, status->Get(D::Status::kLocked));
  const auto show = [&](int k) {
    const std::uint32_t b = status->GetElement(D::Status::kBitrates, std::size_t(k), D::Status::kBitrate);
    controlAs<QLineEdit>(kBitrateEdit + k)->setText(QString::fromStdString(FormatThousandths(b)));
  };
  // Without per-channel status, only box 0 is filled, and only when the last read's status
  // selector is 1.
  if (hasChannelStatus())
    for (int k = 0; k < 4; ++k) show(k);
  else if (lastRead().Get(D::kStatusSelector) == 1)
    show(0);
}

void Cdtmb4::ShowRecord(const WireRecord& record) {
  // Every reply lays out its own count; one outside 1..6 falls back.
  int count = replyChannelCount_;
  // Example: the 0 from a short reply becomes 1 for parameter 0 and 4 for every other parameter.
  if (count < 1 || count > kChannels) count = pageParameter() == kOneChannelParameter ? 1 : 4;
  SetChannelCount(count);
  // A read replaces working_, dropping per-channel edits not yet written.
  working_ = record;
  const std::uint32_t power = record.Get(D::kPower);
  controlAs<QLineEdit>(kPowerEdit)->setText(QString::fromStdString(
      pageParameter() == kOneChannelParameter ? std::to_string(power) : FormatTenths(power)));
  for (const ComboField& c : kCombos) controlAs<ListCombo>(c.id)->setWireValue(record.Get(*c.field));
  controlAs<QCheckBox>(kPidTrackingCheck)->setChecked(record.Get(D::kPidTracking) != 0);
  // All kChannels frequency boxes are filled, hidden ones included.
  for (int k = 0; k < kChannels; ++k)
    controlAs<QLineEdit>(kFrequencyEdit + k)
        ->setText(QString::fromStdString(
            FormatThousandths(record.GetElement(D::kChannels, std::size_t(k), D::Channel::kFrequency))));
  // SetChannelCount made tab 0 current, so channel 0's controls are shown.
  ShowChannel(0);
}

void Cdtmb4::ShowChannel(int channel) {
  selected_ = channel;
  const auto at = [&](const WireField& f) { return working_.GetElement(D::kChannels, std::size_t(channel), f); };
  // Bit k of the enables field belongs to channel k; channel 2 tests mask 4.
  controlAs<QCheckBox>(kEnableCheck)->setChecked(working_.Get(D::kEnables) & (1u << channel));
  controlAs<QLineEdit>(kAttenuationEdit)->setText(QString::fromStdString(FormatTenths(at(D::Channel::kAttenuation))));
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::number(at(D::Channel::kTsId)));
  controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::number(at(D::Channel::kNetworkId)));
  const std::uint32_t tables = at(D::Channel::kTables);
  for (const TableBox& box : kTableBoxes) controlAs<QCheckBox>(box.id)->setChecked(tables & box.bit);
}

void Cdtmb4::OnTabChanged(int tab) {
  // QTabBar reports -1 when it has no tabs.
  if (tab < 0) return;
  // The channel left keeps its old entry when its controls are refused; the tab changes anyway.
  WireRecord edited = working_;
  if (const QString refusal = CollectChannel(edited, selected_); !refusal.isEmpty())
    ShowMessage(refusal);
  else
    working_ = edited;
  ShowChannel(tab);
}

void Cdtmb4::FillFrequencies() {
  // Runs on every keystroke in the first box and overwrites boxes 1 to channelCount_ - 1.
  const auto first = LeadingNumber(controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString());
  // Channels the device does not have keep what was read.
  for (int k = 1; k < channelCount_; ++k)
    controlAs<QLineEdit>(kFrequencyEdit + k)->setText(QString::number(first + kChannelStep * k));
}

// Works on a copy, so a refusal leaves the caller's record unchanged; only full success copies
// back.
QString Cdtmb4::CollectChannel(WireRecord& record, int channel) const {
  WireRecord out = record;
  const auto field = [&](const WireField& f) { return ElementField(D::kChannels, std::size_t(channel), f); };
  const auto text = [this](int id) { return controlAs<QLineEdit>(id)->text().toStdString(); };
  // The one-channel variant hides attenuation, so it is not written.
  if (pageParameter() != kOneChannelParameter)
    if (auto r = ApplyAttenuationText(out, field(D::Channel::kAttenuation), text(kAttenuationEdit)); !r)
      return QString::fromStdString(r.message);
  const std::uint32_t bit = 1u << channel;
  const std::uint32_t enables = out.Get(D::kEnables);
  // Sets or clears only this channel's enable bit.
  out.Set(D::kEnables, controlAs<QCheckBox>(kEnableCheck)->isChecked() ? enables | bit : enables & ~bit);
  if (pageParameter() != kPlainParameter) {
    if (auto r = ApplyFieldEntry(out, field(D::Channel::kTsId), text(kTsIdEdit)); !r)
      return QString::fromStdString(r.message);
    if (auto r = ApplyFieldEntry(out, field(D::Channel::kNetworkId), text(kNetworkIdEdit)); !r)
      return QString::fromStdString(r.message);
  }
  // Table bits are written only where the boxes are shown, and each box touches only its own bit.
  if (hasChannelStatus()) {
    std::uint32_t tables = out.Get(field(D::Channel::kTables));
    for (const TableBox& box : kTableBoxes)
      tables = controlAs<QCheckBox>(box.id)->isChecked() ? tables | box.bit : tables & ~std::uint32_t(box.bit);
    out.Set(field(D::Channel::kTables), tables);
  }
  record = out;
  return {};
}

// Writes in order: power, combos, the frequencies of the channels shown, PID tracking, then the
// selected channel's own controls. The first refusal ends it, and its message is returned.
QString Cdtmb4::Collect(WireRecord& record) const {
  // Digits a field cannot hold are refused, never cut (a whole-dB power takes no fraction).
  if (auto r = ApplyFieldEntry(record, PowerField(), controlAs<QLineEdit>(kPowerEdit)->text().toStdString()); !r)
    return QString::fromStdString(r.message);
  for (const ComboField& c : kCombos)
    if (const auto value = controlAs<ListCombo>(c.id)->wireValue()) record.Set(*c.field, *value);
  for (int k = 0; k < channelCount_; ++k) {
    const std::string text = controlAs<QLineEdit>(kFrequencyEdit + k)->text().toStdString();
    std::uint32_t khz = 0;
    // The characters are checked first, with a fixed message; the field's range is checked after
    // that.
    if (ParseFrequencyKhz(text, khz) != kFrequencyOk) return QString::fromLatin1(kFrequencyMessage);
    if (auto r = ApplyFieldEntry(record, ElementField(D::kChannels, std::size_t(k), D::Channel::kFrequency), text);
        !r)
      return QString::fromStdString(r.message);
  }
  // An unchanged box keeps the byte as read.
  const bool tracking = controlAs<QCheckBox>(kPidTrackingCheck)->isChecked();
  // Written only with per-channel status, and then as 0 or 1.
  if (hasChannelStatus() && (record.Get(D::kPidTracking) != 0) != tracking) record.Set(D::kPidTracking, tracking);
  return CollectChannel(record, selected_);
}

std::optional<std::vector<std::uint8_t>> Cdtmb4::BuildPayload() {
  // Starts from working_, so edits folded in on earlier tab changes go out together with the
  // current channel's.
  WireRecord record = working_;
  if (const QString refusal = Collect(record); !refusal.isEmpty()) {
    ShowMessage(refusal);
    return std::nullopt;
  }
  return record.EncodeWrite();
}
