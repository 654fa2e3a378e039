#pragma once
#include <array>

#include "pages/framework/CFormTemplateView.h"

class QLabel;
class QProgressBar;
class StatusIndicator;

// "Signal Monitor" tab of the satellite receivers: every 1.5 seconds, while
// shown, it asks for 0x72 and shows per channel the lock lamp, the level or
// quality on a bar with its text and, where the device reports them, the
// effective and total bitrates.
class CDVBSMonitorView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kChannels = 16;
  static constexpr int kPollTimer = 66;
  static constexpr int kPollMs = 1500;
  enum ControlId {
    kLockLamp = 1500,     // + channel
    kLevelBar = 1520,     // + channel
    kLevelText = 1540,    // + channel
    kBitrateText = 1560,  // + channel
    kTotalText = 1580,    // + channel
  };

  CDVBSMonitorView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  // Channels the page shows for its parameter.
  int shownChannels() const;

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Start();

  bool started_ = false;
  bool typeRefused_ = false;
};
