#pragma once
#include <vector>

#include "pages/framework/CSingleRecordView.h"
#include "pages/receiver/MultiTunerForm.h"

class QTabBar;

// "Input Parameter" tab of the IP gateways: per tuner the standard (satellite,
// cable, terrestrial), its frequency, LNB frequency, symbol rate,
// polarisation, QAM mode and bandwidth; read with 0x70 and written with 0x71
// (600 bytes). Sixteen tuners show eight at a time on two tabs.
class Cdvbs2_8xTuner : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  enum ControlId {
    kStandardCombo = 1600,      // + row
    kFrequencyEdit = 1610,      // + row
    kLnbEdit = 1620,            // + row
    kSymbolEdit = 1630,         // + row
    kPolarisationCombo = 1640,  // + row
    kModulationCombo = 1650,    // + row
    kBandwidthCombo = 1660,     // + row
    kRowLabel = 1670,           // + row
    kChannelTabs = 1680,
    kSetButton = 1222,
    kGetButton = 1224,
  };

  Cdvbs2_8xTuner(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::size_t tunerCount() const { return rows_.size(); }
  void ShowTab(int tab);

 protected:
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void TakeShownRows();
  void ShowRows();
  // A row shows the fields of its standard only.
  void ApplyStandard(int row);

  std::vector<MultiTunerRow> rows_;
  QTabBar* tabs_ = nullptr;
  int shownTab_ = 0;
};
