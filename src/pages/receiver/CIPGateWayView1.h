#pragma once
#include "pages/receiver/CPolledRecordView.h"
#include "pages/framework/MinMaxTracker.h"
#include "wire/MacText.h"

// The IP-ASI gateway's page: its ASI-to-IP destination, one or two IP inputs
// (or, on devices of the input form, one input with its mode and protocol),
// the local network settings, and the status of both directions polled
// every 1.5 s: lock lamps and bitrates with their extremes since "Get".
class CIPGateWayView1 : public CPolledRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kDestinationIp = 5100, kDestinationPort, kOutputEnable,
    kInputIp, kInputPort, kInputEnable, kInput2Ip, kInput2Port, kModeCombo, kProtocolCombo,
    kLocalIp, kGatewayIp, kMaskIp, kMacEdit, kSourcePort,
    kAsiToIpLamp, kIpToAsiLamp, kAsiToIpBitrate, kAsiToIpMax, kAsiToIpMin, kIpToAsiBitrate, kIpToAsiMax, kIpToAsiMin,
    kGetButton = kGetButtonId, kSetButton = kSetButtonId, kAutoGenerateButton = 5150,
  };

  CIPGateWayView1(PageServices& services, int parameter, QWidget* parent = nullptr);

  // Where "Auto Generate" takes its time from.
  void setMacClock(MacClock clock) { macClock_ = std::move(clock); }

 protected:
  void ShowStatus(const WireRecord& status) override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ShowForm(const WireRecord& record);
  void ResetStatus();

  MinMaxTracker asiToIp_;
  MinMaxTracker ipToAsi_;
  MacClock macClock_ = LocalMacClockTime;
};
