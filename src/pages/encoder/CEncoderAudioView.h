#pragma once
#include "pages/encoder/CSdEncoderBlockView.h"

// "Audio" tab of the SD MPEG-2 encoders (0x62/0x63, 16-byte block).
class CEncoderAudioView : public CSdEncoderBlockView {
  Q_OBJECT

 public:
  enum ControlId { kLayerCombo = 1000, kSampleRateCombo, kBitrateCombo, kAudioModeCombo, kAudioInputCombo };
  CEncoderAudioView(PageServices& services, int parameter, QWidget* parent = nullptr);
};
