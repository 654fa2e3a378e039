#pragma once
#include "pages/framework/CSingleRecordView.h"
#include "pages/modulator/QamSettingsForm.h"

class QLabel;
class QLineEdit;

// "Modulator" tab of the single-channel QAM modulators and, with page
// parameter 100, of the QPSK modulator: reads the settings with 0x33, shows
// them, and writes them back with 0x34. The settings rules live in
// QamSettingsForm; this page maps them to its controls.
class CQamBaseView : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kAttenuationEdit = 1000,
    kConstellationCombo = 1006,
    kInputInterfaceCombo = 1007,
    kCodeRateCombo = 1008,
    kSymbolRateEdit = 1009,
    kFrequencyEdit = 1010,
    kInversionCombo = 1011,
    kCodingTypeCombo = 1012,
    kInsertPatCheck = 1019,
    kInsertPmtCheck = 1020,
    kInsertSdtCheck = 1021,
    kIpInsertEdit = 1138,
    kSetButton = 1222,
    kGetButton = 1224,
    kInsertNitCheck = 1447,
    kInsertCatCheck = 1448,
    kConstellationLabel = 1449,
    kAttenuationLabel = 1450,
    kInputInterfaceLabel = 1451,
    kFrequencyLabel = 1452,
    kSymbolRateLabel = 1453,
    kIpInsertLabel = 1454,
    kInsertGroup = 1456,
    kCodeRateLabel = 1475,
    kInversionLabel = 1536,
    kCodingTypeLabel = 1537,
    kTsIdLabel = 1814,
    kTsIdEdit = 1815,
    kNetworkIdEdit = 1822,
    kNetworkIdLabel = 1823,
  };
  CQamBaseView(PageServices& services, int parameter, QWidget* parent = nullptr);

  bool isQpsk() const;

 protected:
  void OnInitialUpdate() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ApplyVariant();
  void ShowExtension(bool shown);
  // The controls as a form.
  QamSettingsForm ReadForm() const;

  QWidget* outputGroup_ = nullptr;
};
