#pragma once
#include "pages/receiver/CCAMIRDView.h"

// "Program Setting" tab of the multiplexing CI receiver: the program page's
// analysis and lists over the device's 2013-byte records, the source chosen
// with 0x25, the operations (0x22) followed by the output parameters (0x34),
// a service id sent on "Set" or a double click on the program (0x23, 2015
// bytes), and the CAS IDs of the two CI slots ("Set ECM", 0x39). After an
// analysis the device's software version must be 3.16 or later.
class Ccam_ird_mux : public CCAMIRDView {
  Q_OBJECT

 public:
  // A device of an older software version is told so once per binding.
  static constexpr unsigned kLeastVersion = 0x316;
  // Programs the device multiplexes out at most; more are warned about.
  static constexpr std::size_t kMaxOutputPrograms = 32;
  enum MuxControlId { kCi1CasEdit = 2020, kCi2CasEdit = 2021, kSetEcmButton = 2022 };

  Ccam_ird_mux(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  void SetOperations() override;
  void SetEcm();

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  void CheckVersion();

  bool versionTold_ = false;
};
