#pragma once
#include "pages/encoder/EncoderChannelRows.h"
#include "pages/framework/CSingleRecordView.h"

class QGroupBox;
class QLabel;

// "Video/Audio" tab of the HD encoders and of the modulators with an encoder
// input: the settings of the selected channel, in the form of the module that
// serves it (HD H.264, HD with scaler, the H.264 module of the 4/8/12-channel
// units, or an SD MPEG-2 module). Each read reply decides the form, the
// choices offered and how "Set" builds its write.
class encoderHD4in1_av : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kChannelCombo = 1000, kGetButton = 1017, kSetButton = 1018, kInputText = 1020,
    // HD block
    kInputCombo = 1100, kPictureFormatCombo, kAudioBitrateCombo, kProfileCombo, kRateControlCombo, kLevelCombo,
    kVolumeEdit, kAspectCombo, kFrameModeCombo, kAudioModeCombo, kContrastEdit, kBrightnessEdit, kHueEdit,
    kStbTypeCombo, kAudioInterfaceCombo, kScalerCombo, kHorizontalEdit, kVerticalEdit,
    // kind-3 block
    kK3PictureFormatCombo = 1200, kK3AudioBitrateCombo, kK3ProfileCombo, kK3RateControlCombo, kK3LevelCombo,
    kK3VolumeEdit, kK3AudioModeCombo, kK3FrameModeCombo, kK3AspectCombo,
    // program block
    kVideoBitrateEdit = 1300, kProgramNumberEdit, kAudioPidEdit, kPcrPidEdit, kPmtPidEdit, kVideoPidEdit,
    kProgramNameEdit, kProviderNameEdit,
    // SD module
    kSdStandardCombo = 1400, kSdOptionCombo, kSdPictureSizeCombo, kSdAudioCodingCombo, kSdSamplingCombo,
    kSdAudioBitrateCombo, kSdAudioModeCombo, kSdVideoBitrateEdit, kSdProgramNumberEdit, kSdPmtPidEdit,
    kSdVideoPidEdit, kSdAudioPidEdit, kSdPcrPidEdit, kSdRateControlCombo, kSdProgramNameEdit, kSdProviderNameEdit,
  };
  enum class Form { kHd, kScaler, kH264, kSd };

  encoderHD4in1_av(PageServices& services, int parameter, QWidget* parent = nullptr);

  Form form() const { return form_; }
  int channelCount() const;

 protected:
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  std::vector<std::uint8_t> ReadRequest() const override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;
  void OnDeviceResponse(const ReplyView& reply) override;

 private:
  bool isModulatorInput() const;
  void FillChannels(int count);
  void ApplyForm();
  // Signed picture values of the modulators' encoder input.
  bool CollectSigned(WireRecord& record);
  int selectedPosition() const;

  EncoderChannelRows hdRows_;
  EncoderChannelRows variantRows_;   // aspect, frame mode, audio mode (encoder variant 2)
  EncoderChannelRows inputRows_;     // the modulators' encoder input
  EncoderChannelRows scalerRows_;
  EncoderChannelRows h264Rows_;
  EncoderChannelRows programRows_;
  EncoderChannelRows sdRows_;
  QGroupBox* channelGroup_ = nullptr;
  QGroupBox* hdGroup_ = nullptr;
  QGroupBox* variantGroup_ = nullptr;
  QGroupBox* inputGroup_ = nullptr;
  QGroupBox* scalerGroup_ = nullptr;
  QGroupBox* h264Group_ = nullptr;
  QGroupBox* programGroup_ = nullptr;
  QGroupBox* sdGroup_ = nullptr;
  Form form_ = Form::kHd;
  bool levelNumbers_ = false;  // encoder variant 2: the level byte holds level numbers
  bool autoOnly_ = false;      // kind 5: picture format AUTO only
};
