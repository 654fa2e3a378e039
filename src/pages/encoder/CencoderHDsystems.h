#pragma once
#include "pages/encoder/CSdEncoderBlockView.h"

// "System" tab of the 1-channel HD encoder: the program identity of its
// channel (bitrate, program number, PIDs, names, SDT insertion) and the
// output's TS ID, network id and IP insertion port, one 211-byte block read
// with 0x64 and written with 0x65.
class CencoderHDsystems : public CSdEncoderBlockView {
  Q_OBJECT

 public:
  enum ControlId {
    kTotalBitrateEdit = 1000, kProgramNumberEdit, kPmtPidEdit, kVideoPidEdit, kAudioPidEdit, kPcrPidEdit,
    kInsertSdtCheck, kProviderNameEdit, kProgramNameEdit, kTsIdEdit, kNetworkIdEdit, kIpInsertEdit,
  };

  CencoderHDsystems(PageServices& services, int parameter, QWidget* parent = nullptr);

 protected:
  void ShowRecord(const WireRecord& record) override;
  FieldResult CheckOwnRows(WireRecord& record) override;
  bool IsOwnRow(const WireField& field) const override;
};
