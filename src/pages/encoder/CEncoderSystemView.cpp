/*
 * Drives the system tab of the SD encoder: the program identity block goes through the generic
 * rows, and when the layout has no channel selector a separate transport block is read and written
 * right after it. The PIDs, the SDT flag and the transport fields bypass the generic rows.
 * CheckOwnRows checks them and encodes the transport write into pendingTransport_.
 * OnDeviceResponse chains the two blocks: a non-empty system read reply triggers the transport
 * read, and the system write reply triggers the held transport write. A one-second status poll
 * feeds the bitrate, its extremes and the lock lamp.
 */
#include "pages/encoder/CEncoderSystemView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>

#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/StatusIndicator.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"

namespace {

namespace B = SdEncoderBlocks;

// Appended to the caption of whichever of the video, PCR or PMT PIDs fails in CheckOwnRows.
constexpr std::string_view kPidRangeText = " should be 0-9,a-f or A-F,Range:0x12~0x1ffd";

// A PID of the program block: hexadecimal digits, at most 0x1FFF.
WireField PidField(const WireField& field) {
  // The field is copied so the shared definition keeps its own maximum; only this check sees
  // 0x1FFF.
  WireField pid = field;
  pid.maximum = 0x1FFF;
  return pid;
}

}  // namespace

CEncoderSystemView::CEncoderSystemView(PageServices& services, int parameter, QWidget* parent)
    : CSdEncoderBlockView(services, parameter, B::SystemLayout(parameter), parent), transport_(B::TransportLayout()) {
  // extremes_ is handed to RestartOnBinding here, before any status reply can add a sample to it.
  RestartOnBinding(extremes_);
  FormBuilder form(this);
  form.Group(QStringLiteral("System"));
  // The selector is shown only when the layout carries request bytes; in that case hasTransport()
  // is false, and the Output group below is left out.
  AddChannelSelector(form);
  AddRow(form, kTotalBitrateEdit, B::kTotalBitrate, QStringLiteral("Total Bitrate:"));
  AddRow(form, kProgramNumberEdit, B::kProgramNumber, QStringLiteral("Program NO.:"));
  AddRow(form, kPmtPidEdit, B::kPmtPid, QStringLiteral("PMT PID:0X"));
  AddRow(form, kVideoPidEdit, B::kVideoPid, QStringLiteral("Video PID:0X"));
  AddRow(form, kAudioPidEdit, B::kAudioPid, QStringLiteral("Audio PID:0X"));
  AddRow(form, kPcrPidEdit, B::kPcrPid, QStringLiteral("PCR PID:0X"));
  AddRow(form, kBitrateModeCombo, B::kBitrateMode, QStringLiteral("Bitrate Mode"));
  // The checkbox is not a generic row: ticking it only enables the name edits here, and its value
  // reaches the record in CheckOwnRows.
  connect(form.Check(kInsertSdtCheck, QStringLiteral("Insert SDT description")), &QCheckBox::toggled, this,
          [this](bool on) { ShowNamesEnabled(on); });
  AddRow(form, kProviderNameEdit, B::kProviderName, QStringLiteral("Provider Name:"));
  AddRow(form, kProgramNameEdit, B::kProgramName, QStringLiteral("Program Name:"));
  if (hasTransport()) {
    form.Group(QStringLiteral("Output"));
    // These edits are not rows, so ShowRecord never fills them; the transport read reply in
    // OnDeviceResponse does.
    form.Edit(kTsIdEdit, QStringLiteral("TS ID:0X"), 4);
    form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:0X"), 4);
    form.Edit(kIpInsertEdit, QStringLiteral("IP Insert:"));
  }
  form.NextColumn().Group(QStringLiteral("Status"));
  form.Text(kBitrateText, QStringLiteral("Bitrate(Mbps):"));
  form.Text(kMaxText, QStringLiteral("MAX:"));
  form.Text(kMinText, QStringLiteral("MIN:"));
  // The lamp is built by hand, so it is registered under kLockLamp for controlAs and added to the
  // group's layout directly.
  auto* lamp = new StatusIndicator(QStringLiteral("Lock"), form.currentGroup());
  RegisterControl(kLockLamp, lamp);
  form.currentGroup()->layout()->addWidget(lamp);
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // The names start disabled until a record with the SDT flag set is shown; CollectRows skips
  // disabled edits, so their bytes go back as read.
  ShowNamesEnabled(false);
}

std::vector<std::uint8_t> CEncoderSystemView::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes = CSdEncoderBlockView::HandledReplyCodes();
  // Transport replies are claimed only on a unit with the transport block; the status reply is
  // always claimed.
  if (hasTransport()) codes.insert(codes.end(), {B::TransportLayout().readCommand, B::TransportLayout().writeCommand});
  codes.push_back(B::StatusLayout().readCommand);
  return codes;
}

void CEncoderSystemView::ShowNamesEnabled(bool enabled) {
  for (int id : {kProviderNameEdit, kProgramNameEdit}) control(id)->setEnabled(enabled);
}

void CEncoderSystemView::OnInitialUpdate() {
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSdEncoderBlockView::OnInitialUpdate();
}

void CEncoderSystemView::ClearDeviceData() {
  CSdEncoderBlockView::ClearDeviceData();
  // A new binding forgets the transport block, so BuildPayload refuses a Set until it is read
  // again, and no held transport write survives.
  transport_ = WireRecord(B::TransportLayout());
  transportRead_ = false;
  pendingTransport_.reset();
}

void CEncoderSystemView::OnStatusPoll() { SendCommand(B::StatusLayout().readCommand); }

void CEncoderSystemView::ShowRecord(const WireRecord& record) {
  CSdEncoderBlockView::ShowRecord(record);
  // The SDT flag counts as on only when its value is exactly 1.
  controlAs<QCheckBox>(kInsertSdtCheck)->setChecked(record.Get(B::kInsertSdt) == 1);
  ShowNamesEnabled(record.Get(B::kInsertSdt) == 1);
}

void CEncoderSystemView::OnDeviceResponse(const ReplyView& reply) {
  const WireLayout& transport = B::TransportLayout();
  // These are the system block's own commands, taken from the last read record's layout; the chain
  // below recognises its replies by them.
  const std::uint8_t systemRead = lastRead().layout().readCommand;
  const std::uint8_t systemWrite = lastRead().layout().writeCommand;
  if (reply.command() == B::StatusLayout().readCommand) {
    auto status = WireRecord::Decode(B::StatusLayout(), reply);
    if (!status) return;
    const std::uint32_t bitrate = status->Get(B::kStatusBitrate);
    // The sample is added first, so the tracker holds at least one value and maximum() and
    // minimum() can be dereferenced below.
    extremes_.Add(bitrate);
    controlAs<QLabel>(kBitrateText)->setText(QString::fromStdString(FormatThousandths(bitrate)));
    controlAs<QLabel>(kMaxText)->setText(QString::fromStdString(FormatThousandths(std::uint64_t(*extremes_.maximum()))));
    controlAs<QLabel>(kMinText)->setText(QString::fromStdString(FormatThousandths(std::uint64_t(*extremes_.minimum()))));
    // Only bit 0 of the lock field lights the lamp.
    controlAs<StatusIndicator>(kLockLamp)->setOn(status->Get(B::kStatusLock) & 1);
    return;
  }
  if (hasTransport() && reply.command() == transport.readCommand) {
    // A reply that fails to decode leaves transport_ and transportRead_ as they were, so a Set
    // stays refused until a good read.
    if (auto record = WireRecord::Decode(transport, reply)) {
      transport_ = *record;
      transportRead_ = true;
      for (const auto& [id, field] : {std::pair{kTsIdEdit, &B::kTsId}, {kNetworkIdEdit, &B::kNetworkId},
                                      {kIpInsertEdit, &B::kIpInsertPort}})
        controlAs<QLineEdit>(id)->setText(FieldText(transport_, *field));
    }
    return;
  }
  // The transport write's reply needs no further step and is kept from the base handler.
  if (hasTransport() && reply.command() == transport.writeCommand) return;
  CSdEncoderBlockView::OnDeviceResponse(reply);
  // The 1-channel encoder: the system block's reply leads on to the transport block.
  if (!hasTransport()) return;
  // An empty system read reply does not lead on to the transport read.
  if (reply.command() == systemRead && reply.size() > 0)
    SendAndWait(transport.readCommand, waitLimitMs());
  else if (reply.command() == systemWrite && pendingTransport_) {
    // The bytes are moved out and cleared before sending, so a repeated system write reply cannot
    // send the transport block twice.
    const std::vector<std::uint8_t> bytes = std::move(*pendingTransport_);
    pendingTransport_.reset();
    SendAndWait(transport.writeCommand, waitLimitMs(), bytes.data(), bytes.size());
  }
}

// Every hex-format row counts as own, so the generic loop in CollectRows skips all of them.
bool CEncoderSystemView::IsOwnRow(const WireField& field) const {
  return field.format == FieldFormat::kHex;  // the PIDs, checked with their own messages
}

FieldResult CEncoderSystemView::CheckOwnRows(WireRecord& record) {
  const auto text = [this](int id) { return controlAs<QLineEdit>(id)->text().trimmed().toStdString(); };
  // The audio PID first, with its range message.
  const std::string audio = text(kAudioPidEdit);
  // Empty text, non-hex digits and values that ApplyFieldEntry rejects against the 0x1FFF maximum
  // all give the same message.
  if (!IsHexText(audio) || audio.empty() || !ApplyFieldEntry(record, PidField(B::kAudioPid), audio))
    return FieldResult::Refused("Audio PID:0XValue range should be between 0-0X1FFF");
  // The PIDs are checked in this order and the first failure ends the check, so with both the
  // video and PMT PID wrong only the video PID's message appears.
  const std::pair<int, const WireField*> pids[] = {
      {kVideoPidEdit, &B::kVideoPid}, {kPcrPidEdit, &B::kPcrPid}, {kPmtPidEdit, &B::kPmtPid}};
  const char* captions[] = {"Video PID", "PCR PID", "PMT PID"};
  for (std::size_t i = 0; i < std::size(pids); ++i) {
    const std::string value = text(pids[i].first);
    if (!IsHexText(value) || value.empty() || !ApplyFieldEntry(record, PidField(*pids[i].second), value))
      return FieldResult::Refused(std::string(captions[i]) + std::string(kPidRangeText));
  }
  if (hasTransport()) {
    // Edits go into a copy of the read transport block, so a failed check leaves transport_
    // untouched.
    WireRecord transport = transport_;
    const std::pair<int, const char*> ids[] = {{kTsIdEdit, "TS ID"}, {kNetworkIdEdit, "Original Network ID"}};
    const WireField* fields[] = {&B::kTsId, &B::kNetworkId};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string value = text(ids[i].first);
      if (!IsHexText(value)) return FieldResult::Refused(std::string(ids[i].second) + " should be 0-9,a-f or A-F!");
      // An empty TS or network ID is written as 0; a failed entry returns ApplyFieldEntry's own
      // message.
      if (auto r = ApplyFieldEntry(transport, *fields[i], value.empty() ? "0" : value); !r) return r;
    }
    // The IP insert port gets no hex check here; its trimmed text goes to ApplyFieldEntry as
    // typed.
    if (auto r = ApplyFieldEntry(transport, B::kIpInsertPort, text(kIpInsertEdit)); !r) return r;
    // Only what the page shows changes; the rest of the block goes back as read.
    pendingTransport_ = transport.Encode();
  }
  record.Set(B::kInsertSdt, controlAs<QCheckBox>(kInsertSdtCheck)->isChecked() ? 1 : 0);
  return FieldResult::Ok();
}

std::optional<std::vector<std::uint8_t>> CEncoderSystemView::BuildPayload() {
  // Bytes from an earlier attempt are dropped first; CheckOwnRows, run inside the base
  // BuildPayload, sets them again.
  pendingTransport_.reset();
  if (hasTransport() && !transportRead_) {
    // Without the transport block read, its write would invent the bytes it keeps.
    ShowMessage(ReadBeforeWriteText());
    return std::nullopt;
  }
  auto payload = CSdEncoderBlockView::BuildPayload();
  // If a generic row fails after CheckOwnRows succeeded, the held transport bytes are dropped, so
  // no system write reply can send them.
  if (!payload) pendingTransport_.reset();
  return payload;
}
