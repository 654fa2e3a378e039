#pragma once
#include <array>

#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/MinMaxTracker.h"

class QTabBar;
class StatusIndicator;

// "Modulator" tab (the "Output" tab of the multiplexing scrambler) of the
// devices with several RF outputs in one box: four QAM carriers sharing one
// symbol rate, or three DVB-T carriers (page parameter 38). The page
// parameter selects what is shown; the record is read with 0x33 and written
// with 0x34, and while the page is shown a 0x40 status poll every 2 s fills
// the real-time bitrates, their MIN and MAX and the input lock lamps. The
// 16-channel modulator (parameter 102) shows one tab per module of four.
class Cqam4 : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kOutputs = 4;
  static constexpr int kLocks = 8;
  static constexpr int kStatusTimer = 64;
  static constexpr int kStatusPeriodMs = 2000;
  static constexpr int kSpanLimitMhz = 80;

  // Per-output controls are `base + output` (output 0..3 = RF-1..RF-4).
  enum ControlId {
    kConstellationCombo = 1006,
    kSymbolRateEdit = 1009,
    kPowerEdit = 1011,
    kIntervalEdit = 1012,
    kGuardIntervalCombo = 1013,
    kFecRateCombo = 1014,
    kTransmodeCombo = 1015,
    kBandwidthCombo = 1016,
    kScramblerCombo = 1017,
    kMuxCombo = 1018,
    kOutputCheck = 1100,
    kFrequencyEdit = 1110,
    kFrequencyLabel = 1114,
    kAttenuationEdit = 1120,
    kAttenuationLabel = 1124,
    kRealTimeEdit = 1130,
    kMaxEdit = 1140,
    kMinEdit = 1150,
    kTsIdEdit = 1160,
    kTsIdLabel = 1164,
    kNetworkIdEdit = 1170,
    kNetworkIdLabel = 1174,
    kPatCheck = 1180,
    kSdtCheck = 1185,
    kPmtCheck = 1190,
    kCatCheck = 1195,
    kNitCheck = 1200,
    kOutputGroup = 1210,
    kSetButton = 1222,
    kGetButton = 1224,
    kLockGroup = 1230,
    kLockIndicator = 1240,
    kModuleTabs = 1250,
  };

  Cqam4(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  bool isDvbt() const;
  bool isSixteenChannel() const;
  int moduleTab() const { return tab_; }
  bool isBitrateOutput() const;
  // Outputs the variant shows and writes; the others go back as read.
  int shownOutputs() const;
  bool showsIdentifiers() const;
  int lockCount() const;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  std::vector<std::uint8_t> ReadRequest() const override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ApplyVariant();
  void ShowStatus(const ReplyView& reply);
  void RestartTrackers();
  void FillFrequencies();
  // A field of the shared settings (of the selected module's block in the
  // 16-channel variant), and one of output k's entry.
  WireField BlockField(const WireField& field) const;
  WireField RfField(int output, const WireField& field) const;
  void SetModuleCount(int count);
  void OnTabChanged(int tab);
  void ShowBlock(const WireRecord& record);
  // The first refusal of the controls, in the page's order; empty when the record took them.
  QString Collect(WireRecord& record) const;
  QString CollectOutputs(WireRecord& record) const;

  std::array<MinMaxTracker, kOutputs> trackers_;
  std::array<StatusIndicator*, kLocks> locks_{};
  WireRecord working_;  // the record with the edits of modules left by tab
  QTabBar* tabs_ = nullptr;
  int tab_ = 0;
};
