/*
 * Shows and edits one decoder channel's settings record. The constructor builds the channel tabs,
 * combos and edits; ReadRequest asks for the channel of the selected tab; OnDeviceResponse fills
 * the program and audio lists from a read reply and then hands the reply to the base class.
 * ShowRecord and BuildPayload walk the two tables kChoices and kNumbers and look up each settings
 * field by name in the layout of the last read, so a derived layout may place the same fields at
 * other offsets. BuildPayload starts from the last read record, so bytes the page does not show go
 * back to the device unchanged.
 */
#include "pages/receiver/CIRD_CAM_decoder.h"

#include <QLineEdit>
#include <QTabBar>
#include <QGroupBox>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/FormHelpers.h"
#include "pages/receiver/ChannelTabs.h"
#include "pages/receiver/CiDecoder.h"
#include "wire/FieldEntry.h"
#include "wire/GbkText.h"

namespace {

namespace D = CiDecoder;

// Ties a numeric line edit to the field it shows. The value is shown as decimal text and parsed
// back by ApplyFieldEntry when "Set" builds the payload.
struct NumberEdit {
  int id;
  const WireField* field;
};
constexpr NumberEdit kNumbers[] = {{CIRD_CAM_decoder::kBrightnessEdit, &D::kBrightness},
                                   {CIRD_CAM_decoder::kContrastEdit, &D::kContrast},
                                   {CIRD_CAM_decoder::kSaturationEdit, &D::kSaturation},
                                   {CIRD_CAM_decoder::kVolumeEdit, &D::kVolume}};
// Ties a list combo to the field it shows. The combo itself maps between its items and the wire
// value.
struct ChoiceCombo {
  int id;
  const WireField* field;
};
constexpr ChoiceCombo kChoices[] = {{CIRD_CAM_decoder::kProgramCombo, &D::kProgram},
                                    {CIRD_CAM_decoder::kVideoCombo, &D::kVideoFormat},
                                    {CIRD_CAM_decoder::kScreenCombo, &D::kScreenMode},
                                    {CIRD_CAM_decoder::kAspectCombo, &D::kAspect},
                                    {CIRD_CAM_decoder::kAudioCombo, &D::kAudioTrack},
                                    {CIRD_CAM_decoder::kAudioModeCombo, &D::kAudioMode},
                                    {CIRD_CAM_decoder::kAc3Combo, &D::kAc3Bypass}};

}  // namespace

CIRD_CAM_decoder::CIRD_CAM_decoder(PageServices& services, int parameter, QWidget* parent)
    : CIRD_CAM_decoder(services, parameter, D::Layout(), 1, QStringLiteral("Volume(0~127)"), parent) {}

// Derived decoders pass their own layout, channel count and volume caption. The public constructor
// passes D::Layout(), one channel and "Volume(0~127)".
CIRD_CAM_decoder::CIRD_CAM_decoder(PageServices& services, int parameter, const WireLayout& layout, int channels,
                                   const QString& volumeCaption, QWidget* parent)
    : CSingleRecordView(services, parameter, layout, kWait15s, parent) {
  FormBuilder form(this);
  // tabs_ must exist before the first read, because ReadRequest takes the channel from its current
  // index.
  tabs_ = AddChannelTabs(form, *this, kChannelTabs, channels);
  form.Group(QStringLiteral("Decoder"));
  // The Program combo, like the Audio Channel combo below, starts empty and gets its items only
  // from read replies.
  form.Combo(kProgramCombo, QStringLiteral("Program"), {});
  form.Combo(kVideoCombo, QStringLiteral("Video Pixel:"), ListNames(D::kVideoFormats));
  form.Combo(kScreenCombo, QStringLiteral("Screen Mode"), ListNames(D::kScreenModes));
  form.Combo(kAspectCombo, QStringLiteral("Aspect:"), ListNames(D::kAspects));
  form.Edit(kBrightnessEdit, QStringLiteral("Brightness"), 3);
  form.Edit(kContrastEdit, QStringLiteral("Contrast"), 3);
  form.Edit(kSaturationEdit, QStringLiteral("Saturaton"), 3);
  form.Combo(kAudioCombo, QStringLiteral("Audio Channel"), {});
  form.Combo(kAudioModeCombo, QStringLiteral("Audio Mode"), ListNames(D::kAudioModes));
  form.Combo(kAc3Combo, QStringLiteral("AC3 Bypass"), ListNames(D::kOffOn));
  form.Edit(kVolumeEdit, volumeCaption, 3);
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
}

int CIRD_CAM_decoder::channelTab() const { return tabs_->currentIndex(); }

// The name of `settingsField` must exist in the layout of the last read, because the lookup result
// is dereferenced as it stands.
const WireField& CIRD_CAM_decoder::Field(const WireField& settingsField) const {
  return *lastRead().layout().FindField(settingsField.name);
}

// The read request is the single byte that ChannelRequest builds from the index of the selected
// tab.
std::vector<std::uint8_t> CIRD_CAM_decoder::ReadRequest() const { return {D::ChannelRequest(channelTab())}; }

// Empties both device-filled lists and clears every combo value and number edit, so nothing from a
// previous device remains shown.
void CIRD_CAM_decoder::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  controlAs<ListCombo>(kProgramCombo)->setItems({});
  controlAs<ListCombo>(kAudioCombo)->setItems({});
  for (const auto& c : kChoices) controlAs<ListCombo>(c.id)->clearWireValue();
  for (const auto& n : kNumbers) controlAs<QLineEdit>(n.id)->clear();
}

// The lists are taken only from a read reply that LayoutForReply accepts. ReadLists gets the
// record size of the last read's layout. Program names are converted from GBK to UTF-8, while
// audio names are used as they are. The base class handles the reply afterwards in every case.
void CIRD_CAM_decoder::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == D::kReadCommand && LayoutForReply(reply)) {
    if (const auto lists = D::ReadLists(reply.payload(), lastRead().layout().size)) {
      QStringList programs, audio;
      for (const auto& p : lists->programs) programs << QString::fromStdString(GbkToUtf8(p));
      for (const auto& a : lists->audio) audio << QString::fromStdString(a);
      controlAs<ListCombo>(kProgramCombo)->setItems(programs);
      controlAs<ListCombo>(kAudioCombo)->setItems(audio);
    }
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void CIRD_CAM_decoder::ShowRecord(const WireRecord& record) {
  for (const auto& c : kChoices) controlAs<ListCombo>(c.id)->setWireValue(record.Get(Field(*c.field)));
  for (const auto& n : kNumbers) controlAs<QLineEdit>(n.id)->setText(QString::number(record.Get(Field(*n.field))));
}

// Numbers are checked first, and the first field that ApplyFieldEntry refuses shows its message,
// so nothing is sent. A combo without a wire value leaves its field as it was last read.
std::optional<std::vector<std::uint8_t>> CIRD_CAM_decoder::BuildPayload() {
  WireRecord record = lastRead();
  for (const auto& n : kNumbers)
    if (auto result = ApplyFieldEntry(record, Field(*n.field), controlAs<QLineEdit>(n.id)->text().toStdString()); !result) {
      ShowMessage(QString::fromStdString(result.message));
      return std::nullopt;
    }
  for (const auto& c : kChoices)
    if (const auto value = controlAs<ListCombo>(c.id)->wireValue()) record.Set(Field(*c.field), *value);
  return record.Encode();
}
