#pragma once
#include <array>

#include "pages/framework/CSingleRecordView.h"

class QProgressBar;
class StatusIndicator;

// "Source setting" tab of the transmodulators: receiving frequency, symbol
// rate and constellation of each of the four tuners (page parameter 0), or
// frequency and received bitrate for DTMB sources (99). Read with 0x70,
// written with 0x71; while shown, a 0x40 status poll every 1.5 s fills the
// lock lamps, bitrates and, when the device reports it, signal quality.
class Ctuner2qam : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kTuners = 4;
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1500;

  // Per-tuner controls are `base + tuner` (tuner 0..3).
  enum ControlId {
    kFrequencyEdit = 1100,
    kSymbolRateEdit = 1110,
    kConstellationCombo = 1120,
    kLockIndicator = 1130,
    kSignalBar = 1140,
    kSignalText = 1150,
    kBitrateEdit = 1160,
    kSetButton = 1222,
    kGetButton = 1224,
  };

  Ctuner2qam(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  bool isDtmbSource() const;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  std::vector<std::uint8_t> ReadRequest() const override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ShowStatus(const ReplyView& reply);

  std::array<StatusIndicator*, kTuners> locks_{};
  std::array<QProgressBar*, kTuners> signals_{};
};
