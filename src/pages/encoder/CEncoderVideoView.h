#pragma once
#include "pages/encoder/CSdEncoderBlockView.h"

// "Video" tab of the SD MPEG-2 encoders (0x60/0x61, 25-byte block): input,
// standard, content, GOP or H.264 profile and level, picture adjustments.
class CEncoderVideoView : public CSdEncoderBlockView {
  Q_OBJECT

 public:
  enum ControlId {
    kVideoInputCombo = 1000, kVideoModeCombo, kContentCombo, kGopCombo, kBrightnessEdit, kContrastEdit,
    kSaturationEdit, kHueEdit, kHeftContrastEdit, kPbSaturationEdit, kPrSaturationEdit, kHeftBrightnessEdit,
    kPictureSizeCombo, kProfileCombo, kLevelCombo,
  };
  CEncoderVideoView(PageServices& services, int parameter, QWidget* parent = nullptr);

 protected:
  void ShowRecord(const WireRecord& record) override;
  FieldResult CheckOwnRows(WireRecord& record) override;
  bool IsOwnRow(const WireField& field) const override;

 private:
  void ShowCodingKind(bool h264);
};
