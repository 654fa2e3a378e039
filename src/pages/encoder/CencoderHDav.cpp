/*
 * Builds the HD encoder's video/audio form over the one-channel AV block and adds a polled status
 * read beside it. The base block view does the block read and write; this class adds an input
 * radio group and a bitrate label. Replies carrying the status read command are decoded here, and
 * every other code goes to the base. A clicked input is kept only when the input mask of the last
 * read record has that input's bit set; otherwise the previously shown input is checked again.
 */
#include "pages/encoder/CencoderHDav.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <iterator>

#include "pages/encoder/HdEncoderOneChannel.h"
#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/framework/FormBuilder.h"
#include "wire/DecimalText.h"

namespace {

namespace H = HdEncoderOneChannel;

}  // namespace

CencoderHDav::CencoderHDav(PageServices& services, int parameter, QWidget* parent)
    : CSdEncoderBlockView(services, parameter, H::AvLayout(), parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Input"));
  inputs_ = new QButtonGroup(this);
  // Each radio's group id is its index in kInputs, so checkedId() is the value written into the
  // input field and button(input) finds the radio for a value read from the device.
  for (int i = 0; i < int(std::size(H::kInputs)); ++i)
    inputs_->addButton(form.Radio(kHdmiRadio + i, QString::fromUtf8(H::kInputs[i].name.data(),
                                                                    qsizetype(H::kInputs[i].name.size()))),
                       i);
  connect(inputs_, &QButtonGroup::idClicked, this, [this](int input) { ChooseInput(input); });
  form.Group(QStringLiteral("Video/Audio"));
  AddRow(form, kPictureFormatCombo, H::kPictureFormat, QStringLiteral("Video Pixel:"));
  AddRow(form, kProfileCombo, H::kProfile, QStringLiteral("Video Profile:"));
  AddRow(form, kLevelCombo, H::kLevel, QStringLiteral("Video Level:"));
  AddRow(form, kEncodingModeCombo, H::kEncodingMode, QStringLiteral("Encoding Mode:"));
  AddRow(form, kAudioBitrateCombo, H::kAudioBitrate, QStringLiteral("Audio Bitrate:"));
  AddRow(form, kVolumeEdit, H::kVolume, QStringLiteral("Volume(0~31)"));
  form.NextColumn().Group(QStringLiteral("Status"));
  form.Text(kBitrateText, QStringLiteral("BitRate:"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
}

std::vector<std::uint8_t> CencoderHDav::HandledReplyCodes() const {
  // The status read command is added to the base class's codes so that status replies reach
  // OnDeviceResponse.
  std::vector<std::uint8_t> codes = CSdEncoderBlockView::HandledReplyCodes();
  codes.push_back(SdEncoderBlocks::StatusLayout().readCommand);
  return codes;
}

void CencoderHDav::OnInitialUpdate() {
  // Polling starts before the base class's initial update, and OnStatusPoll sends one status read
  // per period.
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSdEncoderBlockView::OnInitialUpdate();
}

void CencoderHDav::OnStatusPoll() { SendCommand(SdEncoderBlocks::StatusLayout().readCommand); }

void CencoderHDav::OnDeviceResponse(const ReplyView& reply) {
  const WireLayout& status = SdEncoderBlocks::StatusLayout();
  if (reply.command() != status.readCommand) return CSdEncoderBlockView::OnDeviceResponse(reply);
  // A status short of the bitrate changes nothing.
  if (auto record = WireRecord::Decode(status, reply))
    controlAs<QLabel>(kBitrateText)->setText(
        QString::fromStdString(FormatThousandths(record->Get(SdEncoderBlocks::kStatusBitrate))));
}

void CencoderHDav::ShowInput(int input) {
  shownInput_ = input;
  if (QAbstractButton* button = inputs_->button(input)) {
    button->setChecked(true);
    return;
  }
  // An input beyond the buttons: none checked, the byte goes back as read.
  inputs_->setExclusive(false);
  for (QAbstractButton* button : inputs_->buttons()) button->setChecked(false);
  inputs_->setExclusive(true);
}

void CencoderHDav::ChooseInput(int input) {
  // Bit n of the input mask tells whether input n exists. For example, a mask of 0b0101 allows
  // inputs 0 and 2; clicking input 1 shows the message and checks the previous input again.
  if (lastRead().Get(H::kInputMask) & (1u << input)) {
    shownInput_ = input;
    return;
  }
  ShowMessage(QStringLiteral("No this input!"));
  ShowInput(shownInput_);
}

void CencoderHDav::ShowRecord(const WireRecord& record) {
  CSdEncoderBlockView::ShowRecord(record);
  ShowInput(int(record.Get(H::kInput)));
}

FieldResult CencoderHDav::CheckOwnRows(WireRecord& record) {
  // With no radio checked, checkedId() is -1 and the input field keeps the value the record
  // already holds.
  if (inputs_->checkedId() >= 0) record.Set(H::kInput, std::uint32_t(inputs_->checkedId()));
  return FieldResult::Ok();
}
