#pragma once
#include <QString>
#include <array>
#include <optional>

#include "pages/framework/CSingleRecordView.h"
#include "pages/receiver/MultiIpShape.h"
#include "wire/MacText.h"

class QCheckBox;
class QLabel;
class QTabBar;
class StatusIndicator;

// "TS over IP" / "IP IN" tab of the devices that send to (or take from) many
// IP addresses: the device's own network settings and a table of channels,
// sixteen per tab, each with an address and a port and, by variant, an
// enable box and lock lamp (sources) or an "Encrypted" box. The tab shown is
// kept in the page's copy of the block when the operator leaves it and on
// "Set"; nothing reaches the device before "Set".
class CMultiIPout : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kLocalIpEdit = 1100, kSourcePortEdit, kMacEdit, kMaskEdit, kGatewayEdit, kChannelCountEdit,
    kRtpRadio, kUdpRadio, kTabBar, kRightColumn,
    kLeftEnableBox, kRightEnableBox, kLeftCopyButton, kRightCopyButton, kLeftLockHeader, kRightLockHeader,
    kGenerateMacButton = 1017,
    kRowIp = 1300,     // + row (0..15)
    kRowPort = 1320,
    kRowCheck = 1340,  // enable box (sources) or "Encrypted" box
    kRowLamp = 1360,
  };
  static constexpr int kLockTimer = 66;
  static constexpr int kLockPollMs = 1000;
  static constexpr int kRows = MultiIpShape::kRowsPerTab;

  CMultiIPout(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  // The clock "Generate MAC" reads (tests fix it).
  void setMacClock(MacClock clock) { macClock_ = std::move(clock); }

  const MultiIpShape::TabPlan& plan() const { return plan_; }
  int currentTab() const { return currentTab_; }
  // The page's copy of the block, with the edits of tabs left.
  const WireRecord& block() const { return block_; }
  QString rowCaption(int row) const;

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  void ClearDeviceData() override;
  void OnStatusPoll() override;

 private:
  bool isInput() const { return MultiIpShape::IsInputVariant(pageParameter()); }
  std::uint16_t typeCode() const;
  void BuildLocalGroup(class FormBuilder& form);
  void BuildChannelColumns(class FormBuilder& form);
  void ApplyPlan(const MultiIpShape::TabPlan& plan);
  void ShowRows();
  void SwitchTab(int index);
  void LoadTab(int tab);
  // Writes the tab's edits into `into`; the refusal's text when a check fails.
  std::optional<QString> StoreTab(int tab, WireRecord& into) const;
  std::optional<QString> StoreLocal(WireRecord& into) const;
  void CopyNetworkPart(int column);
  void ColumnEnableClicked(int column, bool checked);
  void ShowLocks(const ReplyView& reply);

  WireRecord block_;
  MultiIpShape::TabPlan plan_;
  int currentTab_ = 0;
  bool rebuildingTabs_ = false;
  QTabBar* tabs_ = nullptr;
  std::array<QLabel*, kRows> rowCaptions_{};
  std::array<std::array<QLabel*, 2>, 2> columnHeaders_{};
  MacClock macClock_ = LocalMacClockTime;
};
