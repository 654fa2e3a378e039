#pragma once
#include <array>

#include "pages/framework/CSingleRecordView.h"

class QTabBar;
class StatusIndicator;

// "Modulator" tab of the DTMB modulators with up to six RF channels: the
// shared DTMB parameters and power, one frequency box per channel, and a
// tab per channel for its enable flag, attenuation, identifiers and table
// insertion. The page parameter selects the variant (0 one channel, 99
// four or six, 101 and 103 with bitrates and PID tracking); each read reply
// says how many channels the device has. A 0x40 status poll every 1.5 s
// shows the lock lamps and bitrates.
class Cdtmb4 : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kChannels = 6;
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1500;

  // Per-channel controls are `base + channel` (channel 0..5).
  enum ControlId {
    kConstellationCombo = 1006,
    kFrameModeCombo = 1007,
    kInterleavingCombo = 1008,
    kInversionCombo = 1009,
    kCarrierModeCombo = 1010,
    kNetworkCombo = 1011,
    kPilotCombo = 1012,
    kPowerEdit = 1013,
    kPowerUnit = 1014,
    kEnableCheck = 1015,
    kAttenuationEdit = 1016,
    kTsIdEdit = 1017,
    kNetworkIdEdit = 1018,
    kPatCheck = 1019,
    kSdtCheck = 1020,
    kNitCheck = 1021,
    kPmtCheck = 1023,
    kCatCheck = 1024,
    kPidTrackingCheck = 1025,
    kChannelTabs = 1026,
    kFrequencyEdit = 1100,
    kBitrateEdit = 1110,
    kLockGroup = 1120,
    kLockIndicator = 1130,
    kSetButton = 1222,
    kGetButton = 1224,
  };

  Cdtmb4(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  int channelCount() const { return channelCount_; }
  int selectedChannel() const { return selected_; }
  bool hasChannelStatus() const;  // four bitrates (101, 103)

 protected:
  void OnInitialUpdate() override;
  void ClearDeviceData() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  std::vector<std::uint8_t> ReadRequest() const override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ApplyVariant();
  void SetChannelCount(int count);
  void ShowChannel(int channel);
  void OnTabChanged(int tab);
  void FillFrequencies();
  void ShowStatus(const ReplyView& reply);
  // The selected channel's controls into its entry; a refusal leaves `record` as it was.
  QString CollectChannel(WireRecord& record, int channel) const;
  QString Collect(WireRecord& record) const;
  const WireField& PowerField() const;

  WireRecord working_;  // the record with the operator's edits of channels left by tab
  int channelCount_ = 4;
  int selected_ = 0;
  int replyChannelCount_ = 0;
  QTabBar* tabs_ = nullptr;
  std::array<StatusIndicator*, kChannels> locks_{};
};
