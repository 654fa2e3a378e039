#pragma once
#include "pages/framework/CSingleRecordView.h"
#include "pages/modulator/MuxQamSettingsForm.h"

class QRadioButton;

// "Modulator" tab of the multiplexing QAM modulator: the modulator block with
// radio groups for inversion and coding type, and the output's TS ID and
// NET. ID in hexadecimal. Everything it does not edit goes back as read.
class CmuxQAM : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kAttenuationEdit = 1000,
    kConstellationCombo = 1006,
    kSymbolRateEdit = 1009,
    kFrequencyEdit = 1010,
    kInversionNoRadio = 1013,
    kInversionYesRadio = 1014,
    kAnnexARadio = 1015,
    kAnnexBRadio = 1016,
    kIpInsertEdit = 1138,
    kSetButton = 1222,
    kGetButton = 1224,
    kTsIdEdit = 1815,
    kNetworkIdEdit = 1822,
  };
  CmuxQAM(PageServices& services, int parameter, QWidget* parent = nullptr);

 protected:
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  MuxQamSettingsForm ReadForm() const;
};
