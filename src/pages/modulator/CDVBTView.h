#pragma once
#include "pages/framework/CSingleRecordView.h"

struct WireField;

// "Modulator" tab of the single-carrier modulators: DTMB (page parameters 0
// and 25, the latter with an input frequency), DVB-T/T2 (24) and DVB-S/S2
// (97). One 55-byte record, read with 0x33 and written with 0x34; the
// DVB-T/T2 modulator says in each read reply which standard it runs, and the
// page lays itself out for that reply's standard.
class CDVBTView : public CSingleRecordView {
  Q_OBJECT

 public:
  enum class Standard { kDtmb, kDvbt, kDvbt2, kDvbs };

  enum ControlId {
    kTestModeCombo = 1006,
    kInversionCombo = 1007,
    kInterleavingCombo = 1008,
    kEnableCombo = 1009,
    kFrequencyEdit = 1010,
    kPowerEdit = 1011,
    kSymbolRateEdit = 1012,
    kInputFrequencyEdit = 1013,
    kInsertPatCheck = 1019,
    kInsertPmtCheck = 1020,
    kInsertSdtCheck = 1021,
    kIpInsertEdit = 1138,
    kInsertNitCheck = 1447,
    kInsertCatCheck = 1448,
    kInsertGroup = 1456,
    kPilotCombo = 1525,
    kFrameModeCombo = 1526,
    kCarrierModeCombo = 1527,
    kNetworkCombo = 1528,
    kConstellationCombo = 1529,
    kGetButton = 1530,
    kSetButton = 1531,
    kFftCombo = 1542,
    kL1PostCombo = 1546,
    kTsIdEdit = 1815,
    kNetworkIdEdit = 1822,
    // Labels of the rows above: the control's id plus this.
    kLabelOffset = 10000,
  };

  CDVBTView(PageServices& services, int parameter, QWidget* parent = nullptr);

  Standard standard() const { return standard_; }

 protected:
  void OnInitialUpdate() override;
  void ClearDeviceData() override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  // The parameter's own standard (DVB-T for the DVB-T/T2 modulator).
  Standard InitialStandard() const;
  void LayOut(Standard standard);
  void RefillSatFec(std::uint32_t standard, std::uint32_t constellation, int index);
  void OnSatChoice(int changedId);
  QString Collect(WireRecord& record) const;

  Standard standard_ = Standard::kDtmb;
  std::uint32_t satStandard_ = 0;
  std::uint32_t satConstellation_ = 0;
};
