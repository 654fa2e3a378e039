/*
 * Runs the encoder "Output" page. The constructor builds the output, multiplex, RF and status
 * groups, and ApplyLayout shows or hides them according to the variant, shape_ (channel count and
 * standard) and the four-channel status override. A read reply first yields pendingShape_ from its
 * payload, and LayoutForReply hands that layout to the base for decoding. ShowRecord then makes
 * pendingShape_ the current shape before it fills the controls. Writes go from ReadForm and
 * RecordToWrite into BuildEncoderOutputPayload. Polled status replies skip the base and go to
 * ShowStatus, which updates lamps, bitrate extremes and texts, and may switch to the four-channel
 * layout.
 */
#include "pages/encoder/CEncoderPublicView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pages/encoder/EncoderOutputForm.h"
#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/encoder/EncoderStatus.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/framework/FormHelpers.h"
#include "wire/DecimalText.h"
#include "wire/MacText.h"

namespace {

namespace P = EncoderOutputPayload;
namespace V = EncoderOutputVariants;
using Page = CEncoderPublicView;

// The combos of the RF group: the field each shows in DVB-T, DVB-C and DTMB
// (a field the layout lacks hides the row).
struct RfSlot {
  // SlotName indexes this array directly with shape_.standard, so the entry order must match the
  // standard numbering. A nullptr means that standard has no combo in this row.
  const char* byStandard[3];
};
// There are seven rows, one per kRfComboSlots entry, and cable uses only the first.
// UpdateSecondFrequency reads row 3 as the DVB-T bandwidth.
constexpr RfSlot kRfSlots[Page::kRfComboSlots] = {
    {{"dvbtConstellation", "cableConstellation", "dtmbConstellation"}},
    {{"guardInterval", nullptr, "frameMode"}},
    {{"transmissionMode", nullptr, "interleaving"}},
    {{"bandwidth", nullptr, "carrierMode"}},
    {{"codeRate", nullptr, "networkMode"}},
    {{"rfOutput", nullptr, "dtmbInversion"}},
    {{nullptr, nullptr, "pilot"}},
};

// Channels 1 to 9 get a space and 10 to 16 do not: 3 gives "3 MUX", 12 gives "12MUX".
QString MuxCaption(int channel) {
  return channel < 10 ? QStringLiteral("%1 MUX").arg(channel) : QStringLiteral("%1MUX").arg(channel);
}

// Lower-case hex with no prefix, because the labels carry "0X". For example, 4096 gives "1000".
QString HexText(std::uint32_t value) { return QString::number(value, 16); }
// These take std::uint64_t so they fit the function-pointer parameter of the text lambda in
// ShowRf.
QString Thousandths(std::uint64_t value) { return QString::fromStdString(FormatThousandths(value)); }
QString Tenths(std::uint64_t value) { return QString::fromStdString(FormatTenths(value)); }

// Only single-RF variants get the standard radio buttons, the standard-specific record conversion
// and a standard in the form.
bool HasSingleRf(int variant) { return variant == V::kSingleRf4 || variant == V::kSingleRf8; }
// Dual-RF variants show the second output's fields and the "-1" captions.
bool HasDualRf(int variant) { return variant == V::kDualRf12 || variant == V::kDualRf8; }

}  // namespace

// InitialEncoderOutputShape(parameter) is evaluated twice: once for the base's starting layout and
// once for shape_. pendingShape_ starts equal to it, so a reply decoded before any read still has
// a layout.
CEncoderPublicView::CEncoderPublicView(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, *InitialEncoderOutputShape(parameter).layout, kWait15s, parent),
      shape_(InitialEncoderOutputShape(parameter)),
      pendingShape_(shape_) {
  RequestVersionAfterRead(true);
  RestartOnBinding(extremes_);
  FormBuilder form(this);
  form.Group(QStringLiteral("Output"));
  form.Check(kSdtCheck, QStringLiteral("SDT"));
  form.Check(kNitCheck, QStringLiteral("NIT"));
  form.Check(kCatCheck, QStringLiteral("CAT"));
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:0X"), 4);
  // Labels are registered under their own ids so ApplyLayout can relabel or hide them along with
  // their edits.
  RegisterControl(kTsIdLabel, form.lastLabel());
  form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:0X"), 4);
  RegisterControl(kNetworkIdLabel, form.lastLabel());
  form.Edit(kTotalBitrateEdit, QStringLiteral("Total Bitrate:"), 7, QStringLiteral("Mbps"));
  RegisterControl(kTotalBitrateLabel, form.lastLabel());
  BuildMuxGroup(form);
  form.NextColumn();
  BuildRfGroup(form);
  form.NextColumn();
  BuildStatusGroup(form);
  AddGetSetButtons(form, 1379, 1380);
  form.Finish();
  // ApplyLayout looks up every registered id, so it can only run after all groups exist.
  ApplyLayout();
}

void CEncoderPublicView::BuildMuxGroup(FormBuilder& form) {
  form.Group(QStringLiteral("Multiplex"));
  // This relies on the group's layout being a QGridLayout.
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  // All 16 checks are always created. ApplyLayout hides those beyond the channel count.
  for (int i = 0; i < 16; ++i) {
    auto* check = new QCheckBox(MuxCaption(i + 1), form.currentGroup());
    RegisterControl(kMuxCheck + i, check);
    // Four per row: index 5 lands at row 1, column 1.
    grid->addWidget(check, i / 4, i % 4);
  }
}

void CEncoderPublicView::BuildStatusGroup(FormBuilder& form) {
  form.Group(QStringLiteral("Alarm Status"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  for (int i = 0; i < 16; ++i) {
    // The pointers are kept so ShowStatus can pass the first `channels` lamps to
    // StatusIndicator::ShowBits as a span.
    channelLamps_[std::size_t(i)] = new StatusIndicator(QStringLiteral("CH%1").arg(i + 1), form.currentGroup());
    RegisterControl(kChannelLamp + i, channelLamps_[std::size_t(i)]);
    grid->addWidget(channelLamps_[std::size_t(i)], i / 4, i % 4);
  }
  // These sit in grid row 4, below the 4x4 channel lamps, in columns 0 to 2.
  const std::pair<int, const char*> others[] = {{kAsi1Lamp, "ASI 1"}, {kAsiInLamp, "ASI IN"}, {kIpInLamp, "IP IN"}};
  int column = 0;
  for (const auto& [id, caption] : others) {
    auto* lamp = new StatusIndicator(QString::fromLatin1(caption), form.currentGroup());
    RegisterControl(id, lamp);
    grid->addWidget(lamp, 4, column++);
  }
  form.Group(QStringLiteral("Status"));
  form.Text(kBitrateText, QStringLiteral("BitRate:"));
  RegisterControl(kBitrateLabel, form.lastLabel());
  form.Text(kMaxText, QStringLiteral("MAX:"));
  RegisterControl(kMaxLabel, form.lastLabel());
  form.Text(kMinText, QStringLiteral("MIN:"));
  RegisterControl(kMinLabel, form.lastLabel());
  // The working-time and status-line texts have no caption.
  form.Text(kWorkingText, {});
  form.Text(kStatusLineText, {});
}

void CEncoderPublicView::BuildRfGroup(FormBuilder& form) {
  form.Group(QStringLiteral("RF"));
  RegisterControl(kRfGroup, form.currentGroup());
  // Each radio calls SelectStandard, which ignores the click on variants without single RF or when
  // the standard is already on show.
  connect(form.Radio(kDvbcRadio, QStringLiteral("DVB-C")), &QRadioButton::clicked, this, [this] { SelectStandard(P::kDvbc); });
  connect(form.Radio(kDvbtRadio, QStringLiteral("DVB-T")), &QRadioButton::clicked, this, [this] { SelectStandard(P::kDvbt); });
  connect(form.Radio(kDtmbRadio, QStringLiteral("DTMB")), &QRadioButton::clicked, this, [this] { SelectStandard(P::kDtmb); });
  // Each RF edit registers its label under labelId so ApplyLayout can hide or relabel both
  // together.
  const auto edit = [&](int id, int labelId, const char* caption, const char* unit) {
    form.Edit(id, QString::fromLatin1(caption), 32767, QString::fromLatin1(unit));
    RegisterControl(labelId, form.lastLabel());
  };
  edit(kFrequencyEdit, kFrequencyLabel, "Frequency:", "MHz");
  edit(kPowerEdit, kPowerLabel, "Power:", "Db");
  edit(kAttenuationEdit, kAttenuationLabel, "ATT:", "Db");
  edit(kSymbolRateEdit, kSymbolRateLabel, "Symbol:", "Mb/s");
  edit(kFrequency2Edit, kFrequency2Label, "Frequency-2:", "MHz");
  edit(kAttenuation2Edit, kAttenuation2Label, "ATT-2(Db):", "");
  edit(kTsId2Edit, kTsId2Label, "TS ID-2:0X", "");
  edit(kNetworkId2Edit, kNetworkId2Label, "NET. ID-2:0X", "");
  for (int slot = 0; slot < kRfComboSlots; ++slot) {
    // Combos start with a placeholder caption and no items. ApplyLayout fills both from the slot's
    // field.
    form.Combo(kRfCombo + slot, QStringLiteral("-"), {});
    RegisterControl(kRfComboLabel + slot, form.lastLabel());
  }
  form.Check(kRf1Check, QStringLiteral("RF 1"));
  form.Check(kRf2Check, QStringLiteral("RF 2"));
  form.Check(kNit1Check, QStringLiteral("NIT 1"));
  form.Check(kNit2Check, QStringLiteral("NIT 2"));
  edit(kIpInputEdit, kIpInputLabel, "IP IN:", "");
  edit(kIpPortEdit, kIpPortLabel, "Port:", "");
  edit(kMacEdit, kMacLabel, "MAC:", "");
  // Generating a MAC only fills the edit. The value goes out with the next write.
  connect(form.Button(kGenerateMacButton, QStringLiteral("Generate MAC")), &QPushButton::clicked, this,
          [this] { SetText(kMacEdit, QString::fromStdString(GenerateMacText())); });
  // textEdited fires only on operator typing, not on setText. ShowRf filling the frequency
  // therefore leaves the read frequency-2 alone.
  connect(controlAs<QLineEdit>(kFrequencyEdit), &QLineEdit::textEdited, this, [this] { UpdateSecondFrequency(); });
}

// A bound device recorded in dualRf12Devices_ (by ShowRecord) counts as kDualRf12 whatever the
// page parameter is. Otherwise the parameter is the variant.
int CEncoderPublicView::variant() const {
  if (boundDevice() && dualRf12Devices_.count(boundDevice()->id)) return V::kDualRf12;
  return pageParameter();
}

StatusIndicator* CEncoderPublicView::lamp(int controlId) const { return controlAs<StatusIndicator>(controlId); }

std::vector<std::uint8_t> CEncoderPublicView::HandledReplyCodes() const {
  return {P::kReadCommand, P::kWriteCommand, EncoderStatus::kCommand};
}

// The read request is kRequestSize zero bytes.
std::vector<std::uint8_t> CEncoderPublicView::ReadRequest() const {
  return std::vector<std::uint8_t>(P::kRequestSize, 0);
}

// This tries a line edit first, then a label. Ids of any other control type are ignored.
void CEncoderPublicView::SetText(int id, const QString& text) {
  if (auto* edit = controlAs<QLineEdit>(id))
    edit->setText(text);
  else if (auto* label = controlAs<QLabel>(id))
    label->setText(text);
}

void CEncoderPublicView::ApplyLayout() {
  const int v = variant();
  // An 8-channel unit reporting the four-channel status flag lays out only 4 channels.
  const int channels = fourChannelStatus_ ? 4 : shape_.channels;
  for (int i = 0; i < 16; ++i) {
    control(kMuxCheck + i)->setVisible(i < channels);
    control(kChannelLamp + i)->setVisible(i < channels);
  }
  const bool rf = shape_.standard >= 0;
  const bool dual = HasDualRf(v);
  const bool cable = shape_.standard == P::kDvbc;
  // The ASI 1 lamp shows only without RF and outside the four listed variants.
  control(kAsi1Lamp)->setVisible(!rf && v != V::kMagnum4 && v != V::kMagnum8 && v != V::kByHeader && v != V::kSixteen);
  // ASI IN shows only on kByHeader or kSixteen units with at most 8 channels.
  control(kAsiInLamp)->setVisible((v == V::kByHeader && channels <= 8) || (v == V::kSixteen && channels <= 8));
  // The IP input lamp and the IP/MAC fields below show only on kSingleRf8 in DVB-C.
  control(kIpInLamp)->setVisible(v == V::kSingleRf8 && cable);
  for (int id : {kTotalBitrateEdit, kTotalBitrateLabel}) control(id)->setVisible(!rf);
  control(kRfGroup)->setVisible(rf);
  control(kDvbcRadio)->setVisible(HasSingleRf(v));
  control(kDvbtRadio)->setVisible(HasSingleRf(v));
  control(kDtmbRadio)->setVisible(v == V::kSingleRf4);
  controlAs<QRadioButton>(kDvbcRadio)->setChecked(shape_.standard == P::kDvbc);
  controlAs<QRadioButton>(kDvbtRadio)->setChecked(shape_.standard == P::kDvbt);
  controlAs<QRadioButton>(kDtmbRadio)->setChecked(shape_.standard == P::kDtmb);
  controlAs<QLabel>(kTsIdLabel)->setText(dual ? QStringLiteral("TS ID-1:0X") : QStringLiteral("TS ID:0X"));
  controlAs<QLabel>(kNetworkIdLabel)->setText(dual ? QStringLiteral("NET. ID-1:0X") : QStringLiteral("NET. ID:0X"));
  controlAs<QLabel>(kFrequencyLabel)->setText(dual ? QStringLiteral("Frequency-1:") : QStringLiteral("Frequency:"));
  controlAs<QLabel>(kAttenuationLabel)->setText(dual ? QStringLiteral("ATT-1(Db):") : QStringLiteral("ATT:"));
  for (int id : {kFrequencyEdit, kFrequencyLabel}) control(id)->setVisible(rf);
  // Power shows for dual RF, or for a single RF that is not cable. Attenuation shows for dual RF
  // or cable.
  for (int id : {kPowerEdit, kPowerLabel}) control(id)->setVisible(dual || (rf && !cable));
  for (int id : {kAttenuationEdit, kAttenuationLabel}) control(id)->setVisible(dual || cable);
  for (int id : {kSymbolRateEdit, kSymbolRateLabel}) control(id)->setVisible(cable);
  for (int id : {kFrequency2Edit, kFrequency2Label, kAttenuation2Edit, kAttenuation2Label, kTsId2Edit, kTsId2Label,
                 kNetworkId2Edit, kNetworkId2Label, kRf1Check, kRf2Check, kNit1Check, kNit2Check})
    control(id)->setVisible(dual);
  for (int id : {kIpInputEdit, kIpInputLabel, kIpPortEdit, kIpPortLabel, kMacEdit, kMacLabel, kGenerateMacButton})
    control(id)->setVisible(v == V::kSingleRf8 && cable);
  // The combos follow the standard on show, which the operator may have
  // switched since the read: its form is the one written.
  const WireRecord shown = RecordToWrite();
  for (int slot = 0; slot < kRfComboSlots; ++slot) {
    // Without RF, every combo and its label hide.
    const WireField* field = rf ? SlotField(slot, shown.layout()) : nullptr;
    auto* combo = controlAs<ListCombo>(kRfCombo + slot);
    combo->setVisible(field != nullptr);
    control(kRfComboLabel + slot)->setVisible(field != nullptr);
    if (!field) continue;
    QStringList names;
    // Items come from the field's named values in order. ReadForm sends the current index back as
    // the choice.
    for (const NamedValue& v2 : field->values) names << QString::fromLatin1(v2.name.data(), int(v2.name.size()));
    combo->setItems(names);
    controlAs<QLabel>(kRfComboLabel + slot)->setText(QString::fromLatin1(field->label.data(), int(field->label.size())) +
                                                     QStringLiteral(":"));
  }
  // kDualRf8 turns MAX into the second output's bitrate and hides MIN, matching what ShowStatus
  // writes there.
  const bool v89 = v == V::kDualRf8;
  controlAs<QLabel>(kBitrateLabel)->setText(v89 ? QStringLiteral("BitRate1:") : QStringLiteral("BitRate:"));
  controlAs<QLabel>(kMaxLabel)->setText(v89 ? QStringLiteral("BitRate2:") : QStringLiteral("MAX:"));
  for (int id : {kMinText, kMinLabel}) control(id)->setVisible(!v89);
}

void CEncoderPublicView::OnInitialUpdate() {
  ApplyLayout();
  // The layout is applied before polling starts, so the first status reply finds the right lamps
  // visible.
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSingleRecordView::OnInitialUpdate();
}

void CEncoderPublicView::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // The shapes restart from the initial shape of variant(), which stays kDualRf12 for a device
  // already recorded as such.
  shape_ = pendingShape_ = InitialEncoderOutputShape(variant());
  ResetRecord(*shape_.layout);
  // The four-channel override is dropped until a status reply sets it again.
  fourChannelStatus_ = false;
  ApplyLayout();
}

const WireLayout* CEncoderPublicView::LayoutForReply(const ReplyView& reply) const {
  (void)reply;
  // Every reply is decoded with pendingShape_, which OnDeviceResponse updates from a read reply
  // before passing it to the base.
  return pendingShape_.layout;
}

void CEncoderPublicView::OnDeviceResponse(const ReplyView& reply) {
  // Status replies are decoded with the variant's status layout. They never reach the base.
  if (reply.command() == EncoderStatus::kCommand) {
    if (auto status = WireRecord::Decode(EncoderStatusLayout(variant()), reply))
      ShowStatus(*status, reply.segmentNumber());
    return;
  }
  if (reply.command() == P::kReadCommand) {
    // Every read starts the extremes over.
    extremes_.Restart();
    // The shape is derived from the payload and segment fields, with the current shape_ passed
    // along. This must happen before the base call so LayoutForReply returns it.
    pendingShape_ = EncoderOutputShapeForReply(variant(), reply.payload(), reply.segmentNumber(),
                                               reply.segmentCount(), shape_);
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void CEncoderPublicView::ShowRecord(const WireRecord& record) {
  // The pending shape is committed first, and the layout is applied before filling, because field
  // names and visible controls depend on it.
  shape_ = pendingShape_;
  if (shape_.becomesDualRf12 && boundDevice()) dualRf12Devices_.insert(boundDevice()->id);
  fourChannelStatus_ = false;
  ApplyLayout();
  const WireLayout& layout = record.layout();
  // A field missing from the layout reads as 0, so absent options show unchecked or zero.
  const auto get = [&](const char* name) -> std::uint32_t {
    const WireField* field = layout.FindField(name);
    return field ? record.Get(*field) : 0;
  };
  // Bits 0, 1 and 2 are SDT, NIT and CAT.
  const std::uint32_t tables = get("tables");
  controlAs<QCheckBox>(kSdtCheck)->setChecked(tables & 1);
  controlAs<QCheckBox>(kNitCheck)->setChecked(tables & 2);
  controlAs<QCheckBox>(kCatCheck)->setChecked(tables & 4);
  // The 16-bit mask takes its low byte from "mux" and its high byte from "muxUpper". A 4-channel
  // kByHeader unit keeps channels in bits 4 to 7, so channel 1 reads bit 0x10. ReadForm sets
  // upperNibbleMux the same way.
  const std::uint32_t mux = get("mux") | (get("muxUpper") << 8);
  const bool upperNibble = variant() == V::kByHeader && shape_.channels == 4;
  for (int i = 0; i < 16; ++i)
    controlAs<QCheckBox>(kMuxCheck + i)->setChecked(mux & (1u << (upperNibble ? i + 4 : i)));
  const bool dual = IsDualRf(layout);
  SetText(kTsIdEdit, HexText(get(dual ? "tsId1" : "tsId")));
  SetText(kNetworkIdEdit, HexText(get(dual ? "networkId1" : "networkId")));
  SetText(kTotalBitrateEdit, Thousandths(get("totalBitrate")));
  const int v = variant();
  // kSixteen and kDualRf12 get their working text from ShowStatus instead.
  if (v != V::kSixteen && v != V::kDualRf12) SetText(kWorkingText, QString::fromStdString(WorkingTimeText(get("workingTime"))));
  ShowRf(record);
}

void CEncoderPublicView::ShowRf(const WireRecord& record) {
  const WireLayout& layout = record.layout();
  // Edits and combos show values only when the record has its tail. Otherwise they are emptied.
  const bool tail = record.hasTail();
  const auto text = [&](int id, const char* name, QString (*format)(std::uint64_t)) {
    const WireField* field = layout.FindField(name);
    SetText(id, field && tail ? format(record.Get(*field)) : QString());
  };
  text(kFrequencyEdit, IsDualRf(layout) ? "frequency1" : "frequency", Thousandths);
  text(kAttenuationEdit, IsDualRf(layout) ? "attenuation1" : "attenuation", Tenths);
  text(kSymbolRateEdit, "symbolRate", Thousandths);
  text(kFrequency2Edit, "frequency2", Thousandths);
  text(kAttenuation2Edit, "attenuation2", Tenths);
  text(kTsId2Edit, "tsId2", [](std::uint64_t v) { return HexText(std::uint32_t(v)); });
  text(kNetworkId2Edit, "networkId2", [](std::uint64_t v) { return HexText(std::uint32_t(v)); });
  // Dual-RF power is formatted by DualPowerText for the current standard. Single-RF power is
  // formatted in tenths.
  if (const WireField* power = layout.FindField("power"); power && tail)
    SetText(kPowerEdit, IsDualRf(layout) ? QString::fromStdString(DualPowerText(record.Get(*power), shape_.standard))
                                         : Tenths(record.Get(*power)));
  else
    SetText(kPowerEdit, QString());
  for (int slot = 0; slot < kRfComboSlots; ++slot) {
    const WireField* field = SlotField(slot, layout);
    auto* combo = controlAs<ListCombo>(kRfCombo + slot);
    if (field && tail)
      combo->setWireValue(record.Get(*field));
    else
      combo->clearWireValue();
  }
  // The switch and NIT checks test their bit even without the tail. A missing field leaves them
  // unchecked.
  const auto bit = [&](const char* name, std::uint32_t mask) {
    const WireField* field = layout.FindField(name);
    return field && (record.Get(*field) & mask) != 0;
  };
  controlAs<QCheckBox>(kRf1Check)->setChecked(bit("rfSwitches", 1));
  controlAs<QCheckBox>(kRf2Check)->setChecked(bit("rfSwitches", 2));
  controlAs<QCheckBox>(kNit1Check)->setChecked(bit("flags1", 4));
  controlAs<QCheckBox>(kNit2Check)->setChecked(bit("flags2", 4));
  // These start empty, so the edits stay blank if GetText writes nothing.
  std::string address, mac;
  record.GetText("ipInputAddress", address);
  record.GetText("ipInputMac", mac);
  SetText(kIpInputEdit, QString::fromStdString(address));
  SetText(kMacEdit, QString::fromStdString(mac));
  const WireField* port = layout.FindField("ipInputPort");
  SetText(kIpPortEdit, port ? QString::number(record.Get(*port)) : QString());
}

void CEncoderPublicView::SelectStandard(int standard) {
  // Only shape_.standard changes, not pendingShape_. The RF values are then shown from the record
  // converted to the new standard.
  if (!HasSingleRf(variant()) || standard == shape_.standard) return;
  shape_.standard = standard;
  ApplyLayout();
  ShowRf(RecordToWrite());
}

const char* CEncoderPublicView::SlotName(int slot) const {
  // Any standard outside 0 to 2, such as the -1 used without RF, gives null and guards the array
  // index.
  return shape_.standard >= 0 && shape_.standard <= 2 ? kRfSlots[slot].byStandard[shape_.standard] : nullptr;
}

const WireField* CEncoderPublicView::SlotField(int slot, const WireLayout& layout) const {
  const char* name = SlotName(slot);
  return name ? layout.FindField(name) : nullptr;
}

WireRecord CEncoderPublicView::RecordToWrite() const {
  // Variants without single RF, or with no valid standard, write the last read record unchanged.
  if (!HasSingleRf(variant()) || shape_.standard < 0 || shape_.standard > 2) return lastRead();
  // The standard byte reads as 0 when the record is too short to hold it.
  const std::uint8_t read = lastRead().bytes().size() > P::kStandardOffset ? lastRead().bytes()[P::kStandardOffset] : 0;
  // The standard as read keeps its form (and a reply without the block stays without it).
  if (read == shape_.standard && IsSingleRf(lastRead().layout())) return lastRead();
  // A switched standard, or a read record not in single-RF form, gets a record rebuilt for the
  // standard on show.
  return SingleRfRecordForStandard(lastRead(), shape_.standard, nullptr);
}

void CEncoderPublicView::UpdateSecondFrequency() {
  // Only kDualRf8 derives frequency-2, as the leading number of frequency-1 plus the channel
  // width.
  if (variant() != V::kDualRf8) return;
  int width = 8;
  if (shape_.standard == P::kDvbt) {
    const auto bandwidth = controlAs<ListCombo>(kRfCombo + 3)->wireValue();
    // In DVB-T, bandwidth wire value 1 gives 7, 2 gives 6 and anything else gives 8. For example,
    // 474 with value 1 gives 481.
    width = bandwidth == 1u ? 7 : bandwidth == 2u ? 6 : 8;
  }
  const std::int64_t whole = LeadingNumber(controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString());
  SetText(kFrequency2Edit, QString::number(whole + width));
}

EncoderOutputForm CEncoderPublicView::ReadForm() const {
  // Only raw text and check states are collected here. Parsing and range checks belong to
  // BuildEncoderOutputPayload.
  const auto text = [this](int id) { return controlAs<QLineEdit>(id)->text().toStdString(); };
  const auto checked = [this](int id) { return controlAs<QCheckBox>(id)->isChecked(); };
  EncoderOutputForm form;
  form.sdt = checked(kSdtCheck);
  form.nit = checked(kNitCheck);
  form.cat = checked(kCatCheck);
  form.channels = fourChannelStatus_ ? 4 : shape_.channels;
  form.upperNibbleMux = variant() == V::kByHeader && form.channels == 4;
  for (int i = 0; i < 16; ++i) form.mux[std::size_t(i)] = checked(kMuxCheck + i);
  form.tsId = text(kTsIdEdit);
  form.networkId = text(kNetworkIdEdit);
  // Total bitrate is sent only when there is no RF.
  if (shape_.standard < 0) form.totalBitrate = text(kTotalBitrateEdit);
  form.standard = HasSingleRf(variant()) ? shape_.standard : -1;
  form.frequency = text(kFrequencyEdit);
  form.power = text(kPowerEdit);
  form.attenuation = text(kAttenuationEdit);
  form.symbolRate = text(kSymbolRateEdit);
  form.frequency2 = text(kFrequency2Edit);
  form.attenuation2 = text(kAttenuation2Edit);
  form.tsId2 = text(kTsId2Edit);
  form.networkId2 = text(kNetworkId2Edit);
  form.rf1 = checked(kRf1Check);
  form.rf2 = checked(kRf2Check);
  form.nit1 = checked(kNit1Check);
  form.nit2 = checked(kNit2Check);
  // IP input values are sent only on kSingleRf8 in DVB-C, the case in which ApplyLayout shows
  // them.
  if (variant() == V::kSingleRf8 && shape_.standard == P::kDvbc) {
    form.ipInputAddress = text(kIpInputEdit);
    form.ipInputPort = text(kIpPortEdit);
    form.ipInputMac = text(kMacEdit);
  }
  for (int slot = 0; slot < kRfComboSlots; ++slot) {
    // Slots with no field for the standard add no choice.
    const char* name = SlotName(slot);
    const int index = controlAs<ListCombo>(kRfCombo + slot)->currentIndex();
    // Nothing selected: the byte goes back as read.
    if (name) form.choices.emplace_back(name, index >= 0 ? std::optional<std::uint32_t>(index) : std::nullopt);
  }
  return form;
}

std::optional<std::vector<std::uint8_t>> CEncoderPublicView::BuildPayload() {
  EncoderOutputPayloadOutcome outcome = BuildEncoderOutputPayload(ReadForm(), RecordToWrite());
  // On failure the payload builder's message is shown and no payload is returned.
  if (!outcome.result) {
    ShowMessage(QString::fromStdString(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}

// The reply comes back through OnDeviceResponse to ShowStatus.
void CEncoderPublicView::OnStatusPoll() { SendCommand(EncoderStatus::kCommand); }

void CEncoderPublicView::ShowFourChannelLayout(bool four) {
  // This does nothing when unchanged, so the status poll does not rebuild the layout every period.
  if (four == fourChannelStatus_) return;
  fourChannelStatus_ = four;
  ApplyLayout();
}

void CEncoderPublicView::ShowStatus(const WireRecord& status, std::uint8_t headerByte2) {
  namespace S = EncoderStatus;
  const int v = variant();
  // For 8-channel kByHeader and kDualRf8 units, bit 0x08 of the reply's segment-number byte
  // selects the four-channel layout.
  if ((v == V::kByHeader || v == V::kDualRf8) && shape_.channels == 8) ShowFourChannelLayout(headerByte2 & 0x08);
  const std::uint32_t bitrate = status.Get(S::kBitrate);
  SetText(kBitrateText, Thousandths(bitrate));
  if (v == V::kDualRf8) {
    // The second output's bitrate and the channel rates, only as far as the reply carries them.
    SetText(kMaxText, status.IsAvailable(S::kBitrate2) ? Thousandths(status.Get(S::kBitrate2)) : QString());
  } else {
    // Add runs just before, so maximum and minimum hold a value when dereferenced. Every read
    // restarts them.
    extremes_.Add(bitrate);
    SetText(kMaxText, Thousandths(std::uint64_t(*extremes_.maximum())));
    SetText(kMinText, Thousandths(std::uint64_t(*extremes_.minimum())));
  }
  const int channels = fourChannelStatus_ ? 4 : shape_.channels;
  std::uint32_t bits = status.Get(S::kAlarms);
  const bool byte6 = status.IsAvailable(S::kAlarms2);
  const std::uint32_t second = byte6 ? status.Get(S::kAlarms2) : 0;
  bool setMeansOn = false;  // most variants report an alarm with a set bit
  // These two variants take 16 alarm bits from two bytes. The working text is prefixed with the
  // raw alarm byte in hex, for example "3f,", or with head byte 7 before it above 8 channels, for
  // example "013f,".
  if (v == V::kSixteen || v == V::kDualRf12) {
    bits = status.Get(S::kAlarms16Low) | (status.Get(S::kAlarms16High) << 8);
    lamp(kAsiInLamp)->setOn(status.Get(S::kHeadByte7) & 1);
    const std::uint32_t seconds = status.Get(S::kWorkingTime);
    const QString prefix = channels < 9 ? QString::asprintf("%02x,", status.Get(S::kAlarms))
                                        : QString::asprintf("%02x%02x,", status.Get(S::kHeadByte7), status.Get(S::kAlarms));
    SetText(kWorkingText, prefix + QString::fromStdString(WorkingTimeText(seconds)));
  } else if (v == V::kByHeader) {
    // A 4-channel unit reports in the upper nibble, so the bits shift down. A 12-channel unit
    // takes channels 9 to 12 from the upper nibble of the second alarm byte.
    if (channels == 4) bits >>= 4;
    if (channels == 12) bits |= (second >> 4) << 8;
    // ASI IN lights when bit 0 of the second alarm byte is clear, and only when that byte arrived.
    if (byte6) lamp(kAsiInLamp)->setOn(!(second & 1));
  } else if (v == V::kSingleRf8) {
    if (byte6) lamp(kIpInLamp)->setOn(!(second & 1));
  } else if (v != V::kSingleRf4 && v != V::kMagnum8 && v != V::kDualRf8) {
    setMeansOn = true;  // 2, 80 and the rest: a set bit is a working channel
    lamp(kAsi1Lamp)->setOn(bits & 0x10);
  }
  // Only the first `channels` lamps receive bits, so hidden lamps are left as they are.
  StatusIndicator::ShowBits(std::span<StatusIndicator* const>(channelLamps_.data(), std::size_t(channels)), bits,
                            setMeansOn);
  // Channel bitrates of the 12-channel HD encoder and the 8in1 HD encoder, when all arrived.
  if (const WireRecordArray* rates = status.layout().FindArray("channels")) {
    // The line fills only for kDualRf8 or a bound device with that type code, and only when every
    // element arrived. Otherwise it is cleared, and the rates are joined with '+'.
    const bool shows = v == V::kDualRf8 || (boundDevice() && boundDevice()->typeCode == 0x1855);
    QStringList parts;
    if (shows && status.ElementCount(*rates) == rates->maxCount)
      for (std::size_t i = 0; i < rates->maxCount; ++i)
        parts << Thousandths(status.GetElement(*rates, i, S::kChannelBitrate));
    SetText(kStatusLineText, parts.join(QLatin1Char('+')));
  }
}
