#pragma once
#include <optional>
#include <vector>

#include "pages/encoder/EncoderChannelRows.h"
#include "pages/encoder/CEncoderChainView.h"
#include "wire/WireRecord.h"

class QGroupBox;
class QTabBar;

// "Video/Audio" tab of the SD multi-channel encoders: one tab per channel,
// the settings moved two channels a frame. The 4/8-channel units speak the
// MPEG-2 record, the M28 units (and an 8-channel unit that answers with its
// channel count) the MPEG-2/H.264 record; the 1-channel M28 unit adds its
// input choice and its TS ID block. Every read and write walks the frames in
// order, each reply naming the frame it answers; the page keeps every
// channel's record and shows the one whose tab is selected.
class Cencoder8 : public CEncoderChainView {
  Q_OBJECT

 public:
  enum ControlId {
    kTabs = 1000,
    kGetButton = 1017,
    kSetButton = 1018,
    kCopyButton = 1019,
    // MPEG-2 record
    kProgramNumberEdit = 1100, kPmtPidEdit, kVideoPidEdit, kPcrPidEdit, kEnableCheck, kPixelCombo, kGopCombo,
    kPictureSizeCombo, kVideoBitrateEdit, kRateControlCombo, kAudioPidEdit, kAudioTypeCombo, kSampleRateCombo,
    kAudioBitrateCombo, kAudioModeCombo, kSdtCheck, kProviderNameEdit, kProgramNameEdit,
    // MPEG-2/H.264 record
    kHProgramNumberEdit = 1200, kHPmtPidEdit, kHVideoPidEdit, kHPcrPidEdit, kHAudioPidEdit, kHEnableCheck,
    kHPixelCombo, kHEncodingCombo, kHVideoBitrateEdit, kHRateControlCombo, kHFrameFormatCombo, kHFrameRateCombo,
    kHProfileCombo, kHLevelCombo, kHWidthEdit, kHHeightEdit, kHGopCombo, kHIdrEdit, kHAspectCombo, kHInputCombo,
    kHAudioEncodingCombo, kHSampleRateCombo, kHAudioBitrateCombo, kHAudioModeCombo, kHSdtCheck,
    kHProviderNameEdit, kHProgramNameEdit, kHScrambler1Check, kHScrambler2Check, kHEcm1Edit, kHEcm2Edit,
    kHEcm3Edit, kHEcm4Edit,
    // TS ID block
    kTsIdEdit = 1300, kNetworkIdEdit,
  };
  static constexpr std::uint32_t kChannelsRead = 1;

  Cencoder8(PageServices& services, int parameter, QWidget* parent = nullptr);

  void Get() override;
  void Set();
  // Copies the shown channel's coding settings into every other channel (nothing is sent).
  void CopyToAllChannels();

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  // The records the page speaks now: H.264 (true) or MPEG-2.
  bool speaksH264() const { return h264_; }
  int tabCount() const;
  int shownChannel() const { return shownChannel_; }

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  enum Step { kRead = 1, kWrite, kTsRead, kTsWrite };

  const WireLayout& pairLayout() const;
  std::size_t frameCount() const;
  bool isSingleChannelUnit() const;
  void SendFrame(Step step, std::size_t k);
  // The frame a reply names, or nothing (with a message) when it is not the one asked for.
  bool TakeFrameReply(const ReplyView& reply);
  void OnReadDone(const ReplyView& reply);
  void OnWriteReply(const ReplyView& reply);
  void OnTsIdReply(const ReplyView& reply);

  void SwitchToH264();
  void SetTabs(int count);
  void OnTabChanged(int index);
  void ShowChannel(int channel);
  // Writes the shown channel's controls into its record; false (with a message) when refused.
  bool StoreChannel(int channel);
  void ApplyVisibility();
  void OnAudioBitrateChosen(int index);

  EncoderChannelRows sdRows_;
  EncoderChannelRows h264Rows_;
  QTabBar* tabs_ = nullptr;
  std::vector<QGroupBox*> sdGroups_;
  std::vector<QGroupBox*> h264Groups_;
  QGroupBox* scramblerGroup_ = nullptr;
  QGroupBox* tsGroup_ = nullptr;

  bool h264_ = false;
  int channelCount_ = 0;  // H.264 record: as the device reports it
  bool shortList_ = false;
  std::vector<WireRecord> frames_;   // the frames of the last complete read (and the operator's changes)
  std::vector<WireRecord> reading_;  // a read on its way
  int readingCount_ = 0;
  WireRecord tsId_;
  int shownChannel_ = 0;
  std::size_t k_ = 0;
};
