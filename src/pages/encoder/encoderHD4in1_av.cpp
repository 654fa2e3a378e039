/*
 * Builds a grouped form of one encoder channel's settings, shows only the groups that fit the
 * module a read reply comes from, and turns the controls back into a write payload. The
 * constructor lays out every group once. Each record passing through ShowRecord sets form_,
 * levelNumbers_ and autoOnly_, swaps the level and picture-format choices, and then ApplyForm
 * hides what does not apply. Before the base class parses a read reply, OnDeviceResponse checks
 * its channel count and channel number. BuildPayload starts from the last read record and lets
 * each row set overwrite its own fields before encoding.
 */
#include "pages/encoder/encoderHD4in1_av.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "pages/encoder/EncoderNames.h"
#include "pages/encoder/HdEncoderSettings.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"

namespace {

namespace H = HdEncoderSettings;

// A page parameter equal to this selects the modulator form: one channel at start, a Volume(0~15)
// label and the input group.
constexpr int kModulatorInput = 24;
// A page parameter equal to this starts the selector with eight channels instead of four.
constexpr int kEightChannels = 83;
// An input field holding this value is labelled "SDI"; any other value shows "HDMI" followed by
// the input format text.
constexpr std::uint32_t kSdiInput = 1;
// Picture-format indexes 0 through 2 draw the 1080p warning; index 3 and above do not.
constexpr int kLast1080pFormat = 2;
// Caps the highest channel named in the channel error message.
constexpr int kHighestChannel = 16;
// The only picture-format choice offered while autoOnly_ is set, so index 0 is AUTO.
inline constexpr NamedValue kAutoOnly[] = {{H::kAutoFormat, "AUTO"}};

// Signed byte fields that no row set handles: ShowRecord shows them as int8 and CollectSigned
// range-checks them against minimum and maximum.
struct SignedEntry {
  const char* caption;
  int controlId;
  const WireField* field;
  int minimum;
  int maximum;
};
constexpr SignedEntry kSignedEntries[] = {
    {"Brightness", encoderHD4in1_av::kBrightnessEdit, &H::kBrightness, -100, 100},
    {"Hue", encoderHD4in1_av::kHueEdit, &H::kHue, -90, 90},
};

}  // namespace

encoderHD4in1_av::encoderHD4in1_av(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, H::Layout(), kWait15s, parent),
      hdRows_(*this), variantRows_(*this), inputRows_(*this), scalerRows_(*this), h264Rows_(*this),
      programRows_(*this), sdRows_(*this) {
  const bool modulator = isModulatorInput();
  FormBuilder form(this);
  form.Group(QStringLiteral("Channel"));
  channelGroup_ = form.currentGroup();
  auto* channels = form.Combo(kChannelCombo, QStringLiteral("Channel:"), {});
  // Another channel reads that channel's settings.
  connect(channels, qOverload<int>(&ListCombo::activated), this, [this] { Get(); });
  form.Text(kInputText, QStringLiteral("Input:"));

  form.Group(QStringLiteral("Video/Audio"));
  hdGroup_ = form.currentGroup();
  hdRows_.AddCombo(form, kPictureFormatCombo, H::kPictureFormat, QStringLiteral("Video Pixel:"));
  hdRows_.AddCombo(form, kProfileCombo, H::kProfile, QStringLiteral("Video Profile:"));
  hdRows_.AddCombo(form, kLevelCombo, H::kLevel, QStringLiteral("Video Level:"), H::kLevels);
  hdRows_.AddCombo(form, kRateControlCombo, H::kRateControl, QStringLiteral("Rate Control:"));
  hdRows_.AddCombo(form, kAudioBitrateCombo, H::kAudioBitrate, QStringLiteral("Audio Bitrate:"));
  hdRows_.AddEdit(form, kVolumeEdit, H::kVolume,
                  modulator ? QStringLiteral("Volume(0~15)") : QStringLiteral("Volume(0~31)"));
  // The warning needs level numbers, an HD record that isn't AUTO-only and an index of 2 or below;
  // with level numbers off, no index warns.
  connect(controlAs<ListCombo>(kPictureFormatCombo), qOverload<int>(&ListCombo::activated), this, [this](int index) {
    if (levelNumbers_ && !autoOnly_ && index <= kLast1080pFormat)
      ShowMessage(QStringLiteral("Don't support (1920*1080*60/59/50p) !"));  // the choice stays: the device decides
  });

  form.Group(QStringLiteral("Picture"));
  variantGroup_ = form.currentGroup();
  variantRows_.AddCombo(form, kAspectCombo, H::kAspect, QStringLiteral("ASPECT SD"));
  variantRows_.AddCombo(form, kFrameModeCombo, H::kFrameMode, QStringLiteral("Frame Mode:"));
  variantRows_.AddCombo(form, kAudioModeCombo, H::kAudioMode, QStringLiteral("Audio Mode"));

  form.Group(QStringLiteral("Input"));
  inputGroup_ = form.currentGroup();
  inputRows_.AddCombo(form, kInputCombo, H::kInput, QStringLiteral("Input Interface:"), H::kInputs24);
  inputRows_.AddEdit(form, kContrastEdit, H::kContrast, QStringLiteral("Contrast(0~200)"));
  // Brightness and Hue are plain edits outside inputRows_, so ShowRecord and CollectSigned handle
  // them through kSignedEntries.
  form.Edit(kBrightnessEdit, QStringLiteral("Brightness(-100~100)"), 4);
  form.Edit(kHueEdit, QStringLiteral("Hue(-90~90)"), 3);
  inputRows_.AddCombo(form, kStbTypeCombo, H::kStbType, QStringLiteral("STB Type"));
  inputRows_.AddCombo(form, kAudioInterfaceCombo, H::kAudioInterface, QStringLiteral("Audio Interface:"));

  form.Group(QStringLiteral("Scaler"));
  scalerGroup_ = form.currentGroup();
  scalerRows_.AddCombo(form, kScalerCombo, H::kScaler, QStringLiteral("input"));
  scalerRows_.AddEdit(form, kHorizontalEdit, H::kHorizontal, QStringLiteral("Horizontal Size"));
  scalerRows_.AddEdit(form, kVerticalEdit, H::kVertical, QStringLiteral("Vertical Size"));

  form.Group(QStringLiteral("Video/Audio"));
  h264Group_ = form.currentGroup();
  h264Rows_.AddCombo(form, kK3PictureFormatCombo, H::kK3PictureFormat, QStringLiteral("Video Pixel:"));
  h264Rows_.AddCombo(form, kK3ProfileCombo, H::kK3Profile, QStringLiteral("Video Profile:"));
  h264Rows_.AddCombo(form, kK3LevelCombo, H::kK3Level, QStringLiteral("Video Level:"));
  h264Rows_.AddCombo(form, kK3RateControlCombo, H::kK3RateControl, QStringLiteral("Rate Control:"));
  h264Rows_.AddCombo(form, kK3AudioBitrateCombo, H::kK3AudioBitrate, QStringLiteral("Audio Bitrate:"));
  h264Rows_.AddEdit(form, kK3VolumeEdit, H::kK3Volume, QStringLiteral("Volume(0~31)"));
  h264Rows_.AddCombo(form, kK3AudioModeCombo, H::kK3AudioMode, QStringLiteral("Audio Mode"));
  h264Rows_.AddCombo(form, kK3FrameModeCombo, H::kK3FrameMode, QStringLiteral("Frame Mode:"));
  h264Rows_.AddCombo(form, kK3AspectCombo, H::kK3Aspect, QStringLiteral("Aspect:"));

  // The second column starts here; ApplyForm shows the Program group for every form except SD.
  form.NextColumn().Group(QStringLiteral("Program"));
  programGroup_ = form.currentGroup();
  programRows_.AddEdit(form, kVideoBitrateEdit, H::kVideoBitrate, QStringLiteral("Total Bitrate:"),
                       QStringLiteral("Kbps"));
  programRows_.AddEdit(form, kProgramNumberEdit, H::kProgramNumber, QStringLiteral("Program NO.:"));
  programRows_.AddEdit(form, kAudioPidEdit, H::kAudioPid, QStringLiteral("Audio PID:0X"));
  programRows_.AddEdit(form, kPcrPidEdit, H::kPcrPid, QStringLiteral("PCR PID:0X"));
  programRows_.AddEdit(form, kPmtPidEdit, H::kPmtPid, QStringLiteral("PMT PID:0X"));
  programRows_.AddEdit(form, kVideoPidEdit, H::kVideoPid, QStringLiteral("Video PID:0X"));
  programRows_.AddEdit(form, kProgramNameEdit, H::kProgramName, QStringLiteral("Program Name:"));
  programRows_.AddEdit(form, kProviderNameEdit, H::kProviderName, QStringLiteral("Provider Name:"));

  form.Group(QStringLiteral("SD Module"));
  sdGroup_ = form.currentGroup();
  sdRows_.AddCombo(form, kSdStandardCombo, H::kSdStandard, QStringLiteral("Video Standard:"));
  sdRows_.AddCombo(form, kSdOptionCombo, H::kSdOption, QStringLiteral("Video Level:"));
  sdRows_.AddCombo(form, kSdPictureSizeCombo, H::kSdPictureSize, QStringLiteral("Video Pixel:"));
  sdRows_.AddCombo(form, kSdAudioCodingCombo, H::kSdAudioCoding, QStringLiteral("Audio Coding:"));
  sdRows_.AddCombo(form, kSdSamplingCombo, H::kSdSampling, QStringLiteral("Audio Sampling:"));
  sdRows_.AddCombo(form, kSdAudioBitrateCombo, H::kSdAudioBitrate, QStringLiteral("Audio Bitrate:"));
  sdRows_.AddCombo(form, kSdAudioModeCombo, H::kSdAudioMode, QStringLiteral("Audio Mode:"));
  sdRows_.AddCombo(form, kSdRateControlCombo, H::kSdRateControl, QStringLiteral("Rate Control:"));
  sdRows_.AddEdit(form, kSdVideoBitrateEdit, H::kSdVideoBitrate, QStringLiteral("Total Bitrate:"),
                  QStringLiteral("Kbps"));
  sdRows_.AddEdit(form, kSdProgramNumberEdit, H::kSdProgramNumber, QStringLiteral("Program NO.:"));
  sdRows_.AddEdit(form, kSdPmtPidEdit, H::kSdPmtPid, QStringLiteral("PMT PID:0X"));
  sdRows_.AddEdit(form, kSdVideoPidEdit, H::kSdVideoPid, QStringLiteral("Video PID:0X"));
  sdRows_.AddEdit(form, kSdAudioPidEdit, H::kSdAudioPid, QStringLiteral("Audio PID:0X"));
  sdRows_.AddEdit(form, kSdPcrPidEdit, H::kSdPcrPid, QStringLiteral("PCR PID:0X"));
  sdRows_.AddEdit(form, kSdProgramNameEdit, H::kSdProgramName, QStringLiteral("Program Name:"));
  sdRows_.AddEdit(form, kSdProviderNameEdit, H::kSdProviderName, QStringLiteral("Provider Name:"));

  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // Parameter 83 gives 8 channels, 24 gives 1, and any other value gives 4; later read replies may
  // change the count.
  FillChannels(pageParameter() == kEightChannels ? 8 : isModulatorInput() ? 1 : 4);
  // form_ starts as kHd, so the HD groups show before any reply arrives.
  ApplyForm();
}

bool encoderHD4in1_av::isModulatorInput() const { return pageParameter() == kModulatorInput; }

int encoderHD4in1_av::channelCount() const { return controlAs<ListCombo>(kChannelCombo)->count(); }

int encoderHD4in1_av::selectedPosition() const {
  const int at = controlAs<ListCombo>(kChannelCombo)->currentIndex();
  // An empty selector reports -1, which maps to 0, so ReadRequest and BuildPayload then use
  // channel 0.
  return at < 0 ? 0 : at;
}

void encoderHD4in1_av::FillChannels(int count) {
  auto* combo = controlAs<ListCombo>(kChannelCombo);
  // An unchanged count keeps the items and the selection as they are.
  if (combo->count() == count) return;
  const int at = combo->currentIndex();
  QStringList items;
  for (int i = 1; i <= count; ++i) items << QStringLiteral("Channel %1").arg(i);
  combo->setItems(items);
  // The old selection survives when it still fits: index 5 with a new count of 4 falls back to 0.
  combo->setCurrentIndex(at >= 0 && at < count ? at : 0);
}

void encoderHD4in1_av::ApplyForm() {
  // The scaler form is the HD form plus the scaler group.
  const bool hd = form_ == Form::kHd || form_ == Form::kScaler;
  const bool modulator = isModulatorInput();
  ShowControl(hdGroup_, hd);
  // The variant group needs an HD record with level numbers on a page that is not the modulator
  // one; the input group needs the modulator page.
  ShowControl(variantGroup_, hd && levelNumbers_ && !modulator);
  ShowControl(inputGroup_, hd && modulator);
  ShowControl(scalerGroup_, form_ == Form::kScaler);
  ShowControl(h264Group_, form_ == Form::kH264);
  ShowControl(programGroup_, form_ != Form::kSd);
  ShowControl(sdGroup_, form_ == Form::kSd);
  // The modulators' single input shows a selector only when the device names a fourth channel.
  const bool selector = form_ != Form::kSd && (!modulator || channelCount() == 4);
  // The input text row appears only for HD records on pages that are not the modulator one.
  const bool input = hd && !modulator;
  ShowFormRow(control(kChannelCombo), selector);
  ShowFormRow(control(kInputText), input);
  // With neither row the group would stand empty.
  ShowControl(channelGroup_, selector || input);
}

std::vector<std::uint8_t> encoderHD4in1_av::ReadRequest() const {
  // The request is zero-filled up to the channel byte, which carries the selected position.
  std::vector<std::uint8_t> request(H::kChannelOffset + 1, 0);
  request[H::kChannelOffset] = std::uint8_t(selectedPosition());
  return request;
}

// The layout comes from the payload itself, so one read command can parse as HD, H.264 or SD.
const WireLayout* encoderHD4in1_av::LayoutForReply(const ReplyView& reply) const {
  return H::LayoutOfReply(reply.payload());
}

void encoderHD4in1_av::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  // Only read replies are checked here; every other command goes straight to the base class.
  if (reply.command() == H::Layout().readCommand) {
    // An empty read reply shows a message and returns before the base class, so the form keeps
    // what it showed.
    if (payload.empty()) {
      ShowMessage(QStringLiteral("Do not support this moudle"));
      return;
    }
    const WireLayout* layout = H::LayoutOfReply(payload);
    // SD replies and replies not longer than the channel offset skip the channel checks.
    if (layout && layout != &H::SdLayout() && payload.size() > H::kChannelOffset) {
      // The H.264 module names the unit's channel count; other counts leave the selector as it is.
      const int count = payload[H::kCountOffset];
      // For example, a count of 8 on the H.264 layout refills the selector with 8 entries, while a
      // count of 6 leaves it unchanged.
      if (layout == &H::Kind3Layout() && (count == 4 || count == 8 || count == 12)) FillChannels(count);
      const int channel = payload[H::kChannelOffset];
      if (isModulatorInput()) {
        // On the modulator page, channel 4 grows the selector to four entries, which makes
        // ApplyForm show the selector row.
        if (channel == 4) FillChannels(4);
      } else if (channel >= channelCount()) {
        // Stored, a later "Set" would write this channel's settings into the selected one.
        ShowMessage(QStringLiteral("channel error: %1 > %2").arg(channel).arg(std::min(channelCount() - 1, kHighestChannel)));
        // Returning here skips the base class, so this reply is neither stored nor shown.
        return;
      }
    }
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void encoderHD4in1_av::ShowRecord(const WireRecord& record) {
  const WireLayout* layout = &record.layout();
  // The form follows the layout's identity; within the HD layout, the marker field separates the
  // scaler form from the plain HD form.
  if (layout == &H::SdLayout())
    form_ = Form::kSd;
  else if (layout == &H::Kind3Layout())
    form_ = Form::kH264;
  else
    form_ = record.Get(H::kMarker) == H::kScalerMarker ? Form::kScaler : Form::kHd;
  const bool hd = form_ == Form::kHd || form_ == Form::kScaler;
  // Both follow each reply: another channel may sit on another module.
  autoOnly_ = form_ == Form::kHd && record.bytes()[H::kKindOffset] == H::kAutoOnlyKind;
  levelNumbers_ = hd && record.Get(H::kVariant) == H::kLevelNumberVariant;
  // The item lists are swapped before the rows show the record, so its values are matched against
  // the list that fits.
  hdRows_.SetItems(kLevelCombo, levelNumbers_ ? std::span<const NamedValue>(H::kLevelNumbers)
                                              : std::span<const NamedValue>(H::kLevels));
  hdRows_.SetItems(kPictureFormatCombo, autoOnly_ ? std::span<const NamedValue>(kAutoOnly)
                                                  : std::span<const NamedValue>(H::kPictureFormats));
  ApplyForm();
  switch (form_) {
    // SD returns early and skips the program rows, channel selection and input label that its form
    // does not use.
    case Form::kSd: sdRows_.Show(record); return;
    case Form::kH264: h264Rows_.Show(record); break;
    case Form::kHd:
    case Form::kScaler:
      hdRows_.Show(record);
      variantRows_.Show(record);
      inputRows_.Show(record);
      scalerRows_.Show(record);
      for (const SignedEntry& e : kSignedEntries)
        controlAs<QLineEdit>(e.controlId)->setText(QString::number(std::int8_t(record.Get(*e.field))));
      // With AUTO-only, the single item is selected whatever the record held.
      if (autoOnly_) controlAs<ListCombo>(kPictureFormatCombo)->setCurrentIndex(0);
      break;
  }
  programRows_.Show(record);
  const int channel = int(record.Get(H::kChannel));
  // A channel beyond the selector's count leaves the current selection unchanged.
  if (channel < channelCount()) controlAs<ListCombo>(kChannelCombo)->setCurrentIndex(channel);
  std::string format;
  record.GetText(H::kInputFormat.name, format);
  controlAs<QLabel>(kInputText)->setText(record.Get(H::kInput) == kSdiInput
                                             ? QStringLiteral("SDI")
                                             : QStringLiteral("HDMI %1").arg(QString::fromStdString(format)));
}

bool encoderHD4in1_av::CollectSigned(WireRecord& record) {
  // Returns true without writing while inputGroup_ is disabled, so the record keeps the read
  // brightness and hue.
  if (!inputGroup_->isEnabled()) return true;
  for (const SignedEntry& e : kSignedEntries) {
    bool ok = false;
    const int value = controlAs<QLineEdit>(e.controlId)->text().trimmed().toInt(&ok);
    // Text that is not a number, or a value such as -101 for Brightness, is refused with the range
    // message, and RefuseRange returns false.
    if (!ok || value < e.minimum || value > e.maximum)
      return RefuseRange(QString::fromLatin1(e.caption), QString::number(e.minimum), QString::number(e.maximum));
    // Stored as a two's-complement byte: -10 is written as 246.
    record.Set(*e.field, std::uint8_t(std::int8_t(value)));
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> encoderHD4in1_av::BuildPayload() {
  const bool sd = form_ == Form::kSd;
  // The names are checked against the SD or HD edits before any other field, and a refusal stops
  // the write.
  const auto refusal = EncoderNameRefusal(controlAs<QLineEdit>(sd ? kSdProgramNameEdit : kProgramNameEdit)->text(),
                                          controlAs<QLineEdit>(sd ? kSdProviderNameEdit : kProviderNameEdit)->text());
  if (refusal) {
    ShowMessage(*refusal);
    return std::nullopt;
  }
  // The H.264 form needs a selected channel; an empty selector gives "Error 135".
  if (form_ == Form::kH264 && controlAs<ListCombo>(kChannelCombo)->currentIndex() < 0) {
    ShowMessage(QStringLiteral("Error 135"));
    return std::nullopt;
  }
  // Starting from the last read record keeps any field that no row set writes as the device
  // reported it.
  WireRecord record = lastRead();
  FieldResult result;
  // Once a row set fails, result keeps its message and later sets are skipped.
  const auto collect = [&](const EncoderChannelRows& rows) {
    if (result) result = rows.Collect(record);
  };
  if (sd) {
    collect(sdRows_);
  } else {
    collect(hdRows_);
    collect(variantRows_);
    collect(inputRows_);
    collect(scalerRows_);
    collect(h264Rows_);
    collect(programRows_);
    // The selected position becomes the record's channel field, matching what ReadRequest asked
    // for.
    if (result) result = record.Set(H::kChannel, std::uint64_t(selectedPosition()));
  }
  if (!result) {
    ShowMessage(QString::fromStdString(result.message));
    return std::nullopt;
  }
  // The signed fields are checked last, so their range message appears only once every row set has
  // passed.
  if (!sd && !CollectSigned(record)) return std::nullopt;
  return record.EncodeWrite();
}
