#pragma once
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/WireRecord.h"
#include "pages/modulator/MuxQamSettingsForm.h"

class QRadioButton;

// "Modulator" tab of the multiplexing QAM modulator: the modulator block with
// radio groups for inversion and coding type, and the output's TS ID and
// NET. ID in hexadecimal. Everything it does not edit goes back as read.
class CmuxQAM : public CFormTemplateView {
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
  static constexpr std::uint32_t kSettingsRead = 1;
  static constexpr int kCommandWaitMs = 20000;

  CmuxQAM(PageServices& services, int parameter, QWidget* parent = nullptr);

  void Get();
  void Set();

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowForm(const MuxQamSettingsForm& form);
  std::optional<MuxQamSettingsForm> ReadForm();
  bool DeviceOnline() const;

  WireRecord lastRead_;
};
