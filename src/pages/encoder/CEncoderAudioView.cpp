/*
 * Builds the audio settings tab of the SD encoders on top of the block view, using the audio block
 * layout for the page parameter. The tab has a channel selector, five combo rows tied to the
 * block's fields, and Get and Set buttons.
 */
#include "pages/encoder/CEncoderAudioView.h"

#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/framework/FormBuilder.h"

CEncoderAudioView::CEncoderAudioView(PageServices& services, int parameter, QWidget* parent)
    : CSdEncoderBlockView(services, parameter, SdEncoderBlocks::AudioLayout(parameter), parent) {
  namespace B = SdEncoderBlocks;
  FormBuilder form(this);
  form.Group(QStringLiteral("Audio"));
  AddChannelSelector(form);
  AddRow(form, kLayerCombo, B::kLayer, QStringLiteral("Encoding Type"));
  AddRow(form, kSampleRateCombo, B::kSampleRate, QStringLiteral("SampleRate:"));
  AddRow(form, kBitrateCombo, B::kAudioBitrate, QStringLiteral("Total Bitrate:"));
  AddRow(form, kAudioModeCombo, B::kAudioMode, QStringLiteral("Audio Mode"));
  AddRow(form, kAudioInputCombo, B::kAudioInput, QStringLiteral("Audio Setting"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
}
