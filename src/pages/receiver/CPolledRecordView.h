#pragma once
#include "pages/framework/CSingleRecordView.h"

// A single-record page that also shows its device's status: while shown and
// bound, the status read (command of `statusLayout`, no payload) goes out
// every 1.5 s; a status reply shorter than its layout shows nothing.
class CPolledRecordView : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPollMs = 1500;

  CPolledRecordView(PageServices& services, int parameter, const WireLayout& layout, const WireLayout& statusLayout,
                    int waitLimitMs, QWidget* parent);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  virtual void ShowStatus(const WireRecord& status) = 0;

  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;

 private:
  const WireLayout& statusLayout_;
};
