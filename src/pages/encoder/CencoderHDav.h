#pragma once
#include "pages/encoder/CSdEncoderBlockView.h"

class QButtonGroup;

// "Video/Audio" tab of the 1-channel HD encoder: input, picture format,
// profile, level, encoding mode, audio bitrate and volume of its one channel
// (0x60 reads, 0x61 writes the 131-byte block), and the bitrate it encodes
// now (0x40, polled every 1.5 s while the page is shown). An input the
// module does not have cannot be chosen.
class CencoderHDav : public CSdEncoderBlockView {
  Q_OBJECT

 public:
  enum ControlId {
    kHdmiRadio = 1000, kSdiRadio, kYpbprRadio, kCvbsRadio, kPictureFormatCombo, kProfileCombo, kLevelCombo,
    kEncodingModeCombo, kAudioBitrateCombo, kVolumeEdit, kBitrateText,
  };
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1500;

  CencoderHDav(PageServices& services, int parameter, QWidget* parent = nullptr);
  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ShowRecord(const WireRecord& record) override;
  FieldResult CheckOwnRows(WireRecord& record) override;

 private:
  void ChooseInput(int input);
  void ShowInput(int input);

  QButtonGroup* inputs_ = nullptr;
  int shownInput_ = -1;
};
