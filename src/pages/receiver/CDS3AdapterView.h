#pragma once
#include "pages/receiver/CPolledRecordView.h"

// The DS3 adapter's page: the DS3 channel of each direction, and the status
// polled every 1.5 s while shown: a lock lamp and a bitrate per direction.
class CDS3AdapterView : public CPolledRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kAsiToDs3Combo = 5400, kDs3ToAsiCombo, kAsiToDs3Lamp, kDs3ToAsiLamp, kAsiToDs3Bitrate, kDs3ToAsiBitrate,
    kGetButton = kGetButtonId, kSetButton = kSetButtonId,
  };

  CDS3AdapterView(PageServices& services, int parameter, QWidget* parent = nullptr);


 protected:
  void ShowStatus(const WireRecord& status) override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
};
