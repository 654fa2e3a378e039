#pragma once
#include "pages/framework/CSingleRecordView.h"

// "TS over IP" tab: the device's own address, gateway, mask, MAC and source
// port, and its destinations (address, port, enable), one in MPTS mode, one
// per channel in SPTS mode. The modulators use it for their IP input.
class CEncoderIPOutView : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kLocalIpEdit = 1100, kGatewayEdit, kMaskEdit, kMacEdit, kSourcePortEdit, kMptsRadio, kSptsRadio,
    kDestinationGroup, kDestinationGroup2,
    kGenerateMacButton = 1017,
    kDestinationIp = 1300,  // + destination index (0..15)
    kDestinationPort = 1320,
    kDestinationEnable = 1340,
  };
  static constexpr int kMaxDestinations = 16;

  CEncoderIPOutView(PageServices& services, int parameter, QWidget* parent = nullptr);

  // Destinations the variant writes (0: a parameter outside the table).
  int variantDestinations() const;
  int shownDestinations() const;
  bool isCompact() const;

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;

 private:
  void ShowDestinations();
  bool hasModeChoice() const;
  bool spts() const;
  FieldResult FillRecords(WireRecord& record);
  FieldResult FillCompact(WireRecord& record);

  int sptsCount_ = 0;          // destinations shown in SPTS mode
  std::uint8_t headerByte2_ = 1;
};
