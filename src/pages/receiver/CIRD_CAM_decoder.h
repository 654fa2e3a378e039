#pragma once
#include "pages/framework/CSingleRecordView.h"

class QTabBar;

// "Decoder" tab of the single-channel CI receiver: the program it plays and
// its video and audio output, read with 0x73 for the channel tab shown and
// written with 0x74. Decoders with more channels show one tab per channel
// and read a channel when its tab is chosen.
class CIRD_CAM_decoder : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kProgramCombo = 1900,
    kVideoCombo = 1901,
    kScreenCombo = 1902,
    kAspectCombo = 1903,
    kBrightnessEdit = 1904,
    kContrastEdit = 1905,
    kSaturationEdit = 1906,
    kAudioCombo = 1907,
    kAudioModeCombo = 1908,
    kAc3Combo = 1909,
    kVolumeEdit = 1910,
    kChannelTabs = 1911,
    kGetButton = 1017,
    kSetButton = 1018,
  };

  CIRD_CAM_decoder(PageServices& services, int parameter, QWidget* parent = nullptr);

 protected:
  // `layout` holds the decoder settings under their own names, shifted as it likes.
  CIRD_CAM_decoder(PageServices& services, int parameter, const WireLayout& layout, int channels,
                   const QString& volumeCaption, QWidget* parent);
  int channelTab() const;

  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  std::vector<std::uint8_t> ReadRequest() const override;

 private:
  const WireField& Field(const WireField& settingsField) const;

  QTabBar* tabs_ = nullptr;
};
