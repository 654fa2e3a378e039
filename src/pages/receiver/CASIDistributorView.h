#pragma once
#include "pages/receiver/CPolledRecordView.h"

// The ASI distributor's page: automatic switching or a chosen input, the
// switching bitrate, and the status polled every 1.5 s: which input is
// locked and two rates per input. The device answers at once: nothing waits.
class CASIDistributorView : public CPolledRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kAutoSwitchCheck = 5500, kInput1Radio, kInput2Radio, kBitrateEdit, kInput1Lamp, kInput2Lamp, kInput1Rates,
    kInput2Rates,
    kGetButton = kGetButtonId, kSetButton = kSetButtonId,
  };

  CASIDistributorView(PageServices& services, int parameter, QWidget* parent = nullptr);


 protected:
  void ShowStatus(const WireRecord& status) override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void EnableInputChoice();
};
