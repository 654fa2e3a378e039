#pragma once
#include <array>
#include <optional>
#include <set>

#include "model/DeviceNode.h"
#include "pages/encoder/EncoderOutputShape.h"
#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/MinMaxTracker.h"

class StatusIndicator;
struct EncoderOutputForm;

// "Output" tab of the multi-channel encoders: inserted tables, identifiers,
// multiplexed channels and total bitrate, the integrated modulator's RF
// settings where there is one, and the running status polled every 1.5 s.
// The page parameter selects the variant; the channel count and the
// modulation standard follow each parameter reply.
class CEncoderPublicView : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kSdtCheck = 1100,
    kNitCheck,
    kCatCheck,
    kTsIdEdit,
    kNetworkIdEdit,
    kTotalBitrateEdit,
    kTotalBitrateLabel,
    kTsIdLabel,
    kNetworkIdLabel,
    kDvbcRadio,
    kDvbtRadio,
    kDtmbRadio,
    kFrequencyEdit,
    kFrequencyLabel,
    kPowerEdit,
    kPowerLabel,
    kAttenuationEdit,
    kAttenuationLabel,
    kSymbolRateEdit,
    kSymbolRateLabel,
    kFrequency2Edit,
    kFrequency2Label,
    kAttenuation2Edit,
    kAttenuation2Label,
    kTsId2Edit,
    kTsId2Label,
    kNetworkId2Edit,
    kNetworkId2Label,
    kRf1Check,
    kRf2Check,
    kNit1Check,
    kNit2Check,
    kIpInputEdit,
    kIpInputLabel,
    kIpPortEdit,
    kIpPortLabel,
    kMacEdit,
    kMacLabel,
    kGenerateMacButton,
    kBitrateText,
    kBitrateLabel,
    kMaxText,
    kMaxLabel,
    kMinText,
    kMinLabel,
    kWorkingText,
    kStatusLineText,
    kRfGroup,
    kRfCombo = 1200,   // kRfCombo + slot
    kRfComboLabel = 1220,
    kMuxCheck = 1300,  // kMuxCheck + channel index (0..15)
    kChannelLamp = 1320,
    kAsi1Lamp = 1340,
    kAsiInLamp,
    kIpInLamp,
  };
  static constexpr int kRfComboSlots = 7;
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1500;

  CEncoderPublicView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  // The variant in force for the bound device (a variant-85 unit may answer as 88).
  int variant() const;
  const EncoderOutputShape& shape() const { return shape_; }
  StatusIndicator* lamp(int controlId) const;
  // "DVB-C", "DVB-T", "DTMB" as the radio buttons do.
  void SelectStandard(int standard);

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;
  std::vector<std::uint8_t> ReadRequest() const override;

 private:
  void BuildMuxGroup(class FormBuilder& form);
  void BuildStatusGroup(class FormBuilder& form);
  void BuildRfGroup(class FormBuilder& form);
  void ApplyLayout();
  void ShowRf(const WireRecord& record);
  void ShowStatus(const WireRecord& status, std::uint8_t headerByte2);
  void ShowFourChannelLayout(bool four);
  void UpdateSecondFrequency();
  // The record written for the standard on show (switched by the operator).
  WireRecord RecordToWrite() const;
  // The field RF combo `slot` shows for the standard on show (null: the row hides).
  const char* SlotName(int slot) const;
  const WireField* SlotField(int slot, const WireLayout& layout) const;
  EncoderOutputForm ReadForm() const;
  void SetText(int id, const QString& text);

  EncoderOutputShape shape_;
  EncoderOutputShape pendingShape_;
  // Units of the 8in1 type that answered in the 12-channel form.
  std::set<DeviceId> dualRf12Devices_;
  bool fourChannelStatus_ = false;
  MinMaxTracker extremes_;
  std::array<StatusIndicator*, 16> channelLamps_{};
};
