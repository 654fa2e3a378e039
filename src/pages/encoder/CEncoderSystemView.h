#pragma once
#include <optional>

#include "pages/encoder/CSdEncoderBlockView.h"
#include "pages/framework/MinMaxTracker.h"
#include "wire/WireRecord.h"

// "System" tab of the SD MPEG-2 encoders: the program identity (0x64/0x65,
// 90 bytes) and, on the 1-channel encoder, the output's TS ID, network id and
// IP insertion port (0x33/0x34, 134 bytes) read and written after it. Polls
// the bitrate and lock state (0x40) every second.
class CEncoderSystemView : public CSdEncoderBlockView {
  Q_OBJECT

 public:
  enum ControlId {
    kTotalBitrateEdit = 1000, kProgramNumberEdit, kPmtPidEdit, kVideoPidEdit, kAudioPidEdit, kPcrPidEdit,
    kBitrateModeCombo, kInsertSdtCheck, kProviderNameEdit, kProgramNameEdit, kTsIdEdit, kNetworkIdEdit,
    kIpInsertEdit, kBitrateText, kMaxText, kMinText, kLockLamp,
  };
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1000;

  CEncoderSystemView(PageServices& services, int parameter, QWidget* parent = nullptr);
  std::vector<std::uint8_t> HandledReplyCodes() const override;
  bool hasTransport() const { return !hasChannelSelector(); }

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  FieldResult CheckOwnRows(WireRecord& record) override;
  bool IsOwnRow(const WireField& field) const override;

 private:
  void ShowNamesEnabled(bool enabled);

  WireRecord transport_;
  bool transportRead_ = false;
  // The transport block to write once the device took the system block.
  std::optional<std::vector<std::uint8_t>> pendingTransport_;
  MinMaxTracker extremes_;
};
