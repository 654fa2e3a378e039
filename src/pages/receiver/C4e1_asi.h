#pragma once
#include "pages/receiver/CPolledRecordView.h"

// The E1 adapter's page: the number of E1 links, and the status polled every
// 1.5 s while shown: both bitrates, a lamp per E1 link and one for ASI.
class C4e1_asi : public CPolledRecordView {
  Q_OBJECT

 public:
  static constexpr int kLinks = 4;
  enum ControlId {
    kModeCombo = 5300, kAsiToE1Bitrate, kE1ToAsiBitrate, kAsiLamp,
    kE1Lamp = 5310,  // + link index
    kGetButton = kGetButtonId, kSetButton = kSetButtonId,
  };

  C4e1_asi(PageServices& services, int parameter, QWidget* parent = nullptr);


 protected:
  void ShowStatus(const WireRecord& status) override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
};
