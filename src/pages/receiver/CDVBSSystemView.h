#pragma once
#include <vector>

#include "pages/framework/CSingleRecordView.h"
#include "pages/receiver/TunerInputForm.h"

class QTabBar;

// "Input Parameter" tab of the satellite receivers and of the modulators and
// multiplexers with satellite inputs: one row per tuner (frequency, LNB
// frequency, symbol rate, polarisation, 22 kHz, DiSEqC and, for parameter 35,
// the tuner switch), read with 0x70 and written with 0x71, and the device's
// IP output when the reply carries the extension. Parameter 39 shows its
// sixteen tuners eight at a time on two tabs.
class CDVBSSystemView : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  enum ControlId {
    kFrequencyEdit = 1300,      // + row
    kLnbEdit = 1310,            // + row
    kSymbolEdit = 1320,         // + row
    kPolarisationCombo = 1330,  // + row
    kToneCombo = 1340,          // + row
    kDiseqcCombo = 1350,        // + row
    kDisableCombo = 1360,       // + row
    kRowLabel = 1370,           // + row
    kLnbHeader = 1381,
    kToneHeader = 1382,
    kDiseqcHeader = 1383,
    kDisableHeader = 1384,
    kIpGroup = 1400,
    kIpAddressEdit = 1401,
    kPortEdit = 1402,
    kMacEdit = 1403,
    kGenerateMacButton = 1404,
    kChannelTabs = 1405,
    kSetButton = 1222,
    kGetButton = 1224,
  };

  CDVBSSystemView(PageServices& services, int parameter, QWidget* parent = nullptr);

  // The tuners the page holds (4, 6, 8 or 16) and the rows shown.
  std::size_t tunerCount() const { return rows_.size(); }
  int shownTab() const;
  void ShowTab(int tab);

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;

 private:
  TunerColumns Columns() const;
  std::size_t FirstShownTuner() const;
  // The shown rows into rows_, and rows_ into the shown rows.
  void TakeShownRows();
  void ShowRows();
  void ApplyColumns();
  void ShowExtension(bool shown);

  std::vector<TunerRowText> rows_;
  bool replyHidesToneColumns_ = false;
  QTabBar* tabs_ = nullptr;
  int shownTab_ = 0;
};
