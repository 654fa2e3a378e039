#pragma once
#include "pages/receiver/CPolledRecordView.h"
#include "wire/MacText.h"

// The eight-channel ASI-to-IP gateway's page: per channel its destination,
// port and "Enable" with its lock lamp and bitrate (polled every 1.5 s), and
// the device's own network settings.
class Casi2ip : public CPolledRecordView {
  Q_OBJECT

 public:
  static constexpr int kChannels = 8;
  enum ControlId {
    kLocalIp = 5200, kGatewayIp, kMaskIp, kMacEdit, kSourcePort,
    kDestinationIp = 5220,  // + channel index
    kPort = 5230,
    kEnable = 5240,
    kLockLamp = 5250,
    kBitrate = 5260,
    kGetButton = kGetButtonId, kSetButton = kSetButtonId, kAutoGenerateButton = 5290,
  };

  Casi2ip(PageServices& services, int parameter, QWidget* parent = nullptr);

  // Where "Auto Generate" takes its time from.
  void setMacClock(MacClock clock) { macClock_ = std::move(clock); }

 protected:
  void ShowStatus(const WireRecord& status) override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  MacClock macClock_ = LocalMacClockTime;
};
