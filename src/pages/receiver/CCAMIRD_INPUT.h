#pragma once
#include <set>

#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/MinMaxTracker.h"
#include "pages/receiver/CiTunerGroup.h"

// "Source setting" tab of the CI receivers: the input type's tuner controls
// and the IP input, read with 0x70 and written with 0x71, and the live
// source status (0x72 every 1.5 seconds while shown): program count, bitrate
// with its extremes, quality or level, locks, the CAMs in the two slots.
class CCAMIRD_INPUT : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kPollTimer = 66;
  static constexpr int kPollMs = 1500;
  enum ControlId {
    kInputTypeText = CiTunerGroup::kTypeText,
    kFrequencyEdit = CiTunerGroup::kFrequencyEdit,
    kLnbEdit = CiTunerGroup::kLnbEdit,
    kSymbolEdit = CiTunerGroup::kSymbolEdit,
    kPolarisationCombo = CiTunerGroup::kPolarisationCombo,
    kToneCombo = CiTunerGroup::kToneCombo,
    kDiseqcCombo = CiTunerGroup::kDiseqcCombo,
    kQamCombo = CiTunerGroup::kQamCombo,
    kStandardCombo = CiTunerGroup::kStandardCombo,
    kBandwidthCombo = CiTunerGroup::kBandwidthCombo,
    kTunerGroup = CiTunerGroup::kGroup,
    kInputIpEdit = 1120,
    kInputPortEdit = 1121,
    kUnicastRadio = 1122,
    kMulticastRadio = 1123,
    kIpLockLamp = 1124,
    kIpBitrateText = 1125,
    kProgramCountText = 1130,
    kBitrateText = 1131,
    kMaxBitrateText = 1132,
    kMinBitrateText = 1133,
    kQualityBar = 1134,
    kQualityText = 1135,
    kLevelBar = 1136,
    kLevelText = 1137,
    kStrengthBar = 1138,
    kStrengthText = 1139,
    kTunerLockLamp = 1140,
    kAsiLockLamp = 1141,
    kStatusLamp = 1142,
    kStatusWordText = 1143,
    kCam1Lamp = 1144,
    kCam2Lamp = 1145,
    kGetButton = 1017,
    kSetButton = 1018,
  };

  CCAMIRD_INPUT(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  // Lays out the tuner controls of `type`; false (with the message, once per
  // binding and type) for a type the page has none for.
  bool ShowInputType(std::uint32_t type);
  void ShowStatus(const ReplyView& reply);

  MinMaxTracker bitrate_;
  std::set<std::uint32_t> refusedTypes_;
};
