#pragma once
#include <array>

#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/MinMaxTracker.h"

class QLabel;

// "Signal Monitor" tab of the IP gateways: polls 0x72 every 1.5 seconds while
// shown and lists per channel the lock lamp, the signal quality, the bitrate
// and its lowest and highest values since the binding, with the total
// bitrate; and maps each of the eight outputs to its physical tuner ("Physics
// Ch.", read with 0x33 on show, written with 0x34 on "Set").
class CDVBS2signalMonitor : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kChannels = 16;
  static constexpr int kPollTimer = 66;
  static constexpr int kPollMs = 1500;
  enum ControlId {
    kLockLamp = 1700,     // + channel
    kQualityBar = 1720,   // + channel
    kQualityText = 1740,  // + channel
    kBitrateText = 1760,  // + channel
    kMinText = 1780,      // + channel
    kMaxText = 1800,      // + channel
    kPhysicsCombo = 1820,  // + output
    kTotalText = 1830,
    kSetButton = 1222,
  };

  CDVBS2signalMonitor(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ShowRowCount(int rows);

  std::array<MinMaxTracker, kChannels> bitrates_;
  // Fixed captions, not device data: kept apart from the controls a binding clears.
  std::array<QLabel*, kChannels> rowNumbers_{};
};
