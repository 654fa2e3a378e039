#pragma once
#include "pages/framework/CSingleRecordView.h"
#include "pages/receiver/CiTunerGroup.h"

class QTabBar;

// "Signal Monitor" tab of the four-channel CI receiver and of the
// four-channel ASI decoder: one tab per channel, each read with 0x70 by its
// channel number (1-4). A read answers the channel's status and its input
// parameters; while the page is shown the channel is read again every
// 1.5 seconds for its status alone, so edits stay. The receiver (variant 0)
// sets a channel's tuner with 0x71; the decoder's ASI inputs (variant 67)
// have no tuner fields and show only lock and output bitrate.
class Ccam4ird_monitors : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kAsiVariant = 67;
  static constexpr int kPollTimer = 66;
  static constexpr int kPollMs = 1500;
  enum ControlId {
    kTunerGroup = CiTunerGroup::kGroup,
    kFrequencyEdit = CiTunerGroup::kFrequencyEdit,
    kLnbEdit = CiTunerGroup::kLnbEdit,
    kSymbolEdit = CiTunerGroup::kSymbolEdit,
    kPolarisationCombo = CiTunerGroup::kPolarisationCombo,
    kQamCombo = CiTunerGroup::kQamCombo,
    kStandardCombo = CiTunerGroup::kStandardCombo,
    kBandwidthCombo = CiTunerGroup::kBandwidthCombo,
    kChannelTabs = 1150,
    kLockLamp = 1151,
    kQualityBar = 1152,
    kQualityText = 1153,
    kLevelText = 1154,
    kBitrateText = 1155,
    kGetButton = 1017,
    kSetButton = 1018,
  };

  Ccam4ird_monitors(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  std::vector<std::uint8_t> ReadRequest() const override;

 private:
  bool asi() const { return pageParameter() == kAsiVariant; }
  std::uint8_t shownChannel() const;
  void ShowStatus(const ReplyView& reply);

  QTabBar* tabs_ = nullptr;
  // A read went out and its record has not come: polls answer the same
  // command, so only this tells a read's answer from a poll's.
  mutable bool readPending_ = false;
};
