#pragma once
#include <array>
#include <vector>

#include "pages/encoder/CEncoderChainView.h"
#include "pages/encoder/EncoderChannelRows.h"
#include "wire/WireRecord.h"

// "Video/Audio" tab of the Magnum SD encoders (4 or 8 channels): the
// operator picks a channel pair and sees its two channels side by side.
// "Get" reads the pair's video, audio and system blocks in turn; "Set"
// writes them back in the same order, each block as read except what the
// operator changed.
class Cmagnum : public CEncoderChainView {
  Q_OBJECT

 public:
  enum Block { kVideo, kAudio, kSystem, kBlockCount };
  // Controls of one channel column: add ColumnBase(column).
  enum Control {
    kEnableCheck, kVideoModeCombo, kEncodingCombo, kRescalerCombo, kRateControlCombo, kGopCombo, kAspectCombo,
    kVideoBitrateEdit, kAudioTypeCombo, kSampleRateCombo, kAudioBitrateCombo, kAudioModeCombo, kServiceIdEdit,
    kPmtPidEdit, kVideoPidEdit, kAudioPidEdit, kPcrPidEdit, kProgramNameEdit, kProviderNameEdit,
  };
  static constexpr int kPairCombo = 1000;
  static constexpr int kGetButton = 1017;
  static constexpr int kSetButton = 1018;
  static constexpr int ColumnBase(int column) { return 1100 + 100 * column; }
  static constexpr std::uint32_t kPairRead = 1;

  Cmagnum(PageServices& services, int parameter, QWidget* parent = nullptr);

  void Get() override;
  void Set();
  std::vector<std::uint8_t> HandledReplyCodes() const override;
  int pairCount() const;

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  void AddColumn(FormBuilder& form, int column);
  void SendBlock(bool write, int block);
  void ShowPair();
  std::vector<std::uint8_t> pairHead(int block) const;

  std::array<std::array<EncoderChannelRows*, 2>, kBlockCount> rows_{};
  std::vector<std::unique_ptr<EncoderChannelRows>> ownedRows_;
  std::array<WireRecord, kBlockCount> blocks_;
  std::array<WireRecord, kBlockCount> toWrite_;  // a write on its way
  std::array<WireRecord, kBlockCount> reading_;  // a read on its way: shown once all three arrived
  int pair_ = 0;       // the pair the chain reads or writes
  int shownPair_ = 0;  // the pair the page shows
};
