#pragma once
#include <array>
#include <memory>

#include "model/GraphSeries.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/MinMaxTracker.h"

class CGraghCtrl;
class QLabel;
class StatusIndicator;

// "ASI Monitor" of the multiplexers and modulators: while shown, polls the
// output status with 0x40 once a second (timer 66) and shows the program
// count, the bitrate with its extremes since the page was shown, the input
// lock lamps and a bitrate graph. Page parameter 1 (two outputs) polls A, and
// B from A's reply, and draws both in the graph.
class CMuxMonitorView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kPollTimer = 66;
  static constexpr int kPollMs = 1000;
  static constexpr int kGraphYCap = 100;  // Mbit/s
  enum ControlId {
    // Per output o (A = 0, B = 1): kOutputBase + kOutputStride * o + offset.
    kOutputBase = 2400,
    kOutputStride = 10,
    kProgramsOffset = 0,
    kBitrateOffset = 1,
    kMaxOffset = 2,
    kMinOffset = 3,
    kLockBitrateLabel = 2450,
    kLockLampBase = 2460,  // eight lamps, inputs 1-8
    kGraph = 2470,
    kGetButton = 1224,
  };
  static int OutputControl(int output, int offset) { return kOutputBase + kOutputStride * output + offset; }

  CMuxMonitorView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  bool twoOutputs() const { return pageParameter() == 1; }
  // Polls at once rather than at the next tick.
  void Get();
  CGraghCtrl* graph() const { return graph_; }
  const GraphSeries& series(int output) const { return *series_[std::size_t(output)]; }

 protected:
  void OnInitialUpdate() override;
  void OnStatusPoll() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void showEvent(QShowEvent* event) override;
  void OnShownAgain() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SendPoll(int output);
  void ShowStatus(int output, const ReplyView& reply);
  void Restart();
  // Starts a showing: extremes and graph over, the device's versions asked for.
  void Begin();

  CGraghCtrl* graph_ = nullptr;
  std::array<std::unique_ptr<GraphSeries>, 2> series_;
  std::array<MinMaxTracker, 2> bitrates_;
  std::array<StatusIndicator*, 8> lamps_{};
  int awaitedOutput_ = -1;  // the output whose 0x40 reply is next taken; -1 none
};
