#pragma once
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "wire/WireRecord.h"

// What the single-record modulator pages share: one layout read with its read
// command on binding, on every showing and on "Get", and written with its
// write command on "Set"; both wait 20 s for the reply. Buttons do nothing
// while the device is offline, and "Set" is refused until a read filled the
// page. A read reply shorter than the layout changes nothing; an empty one
// and the write's acknowledgement only end the wait.
class CModulatorSettingsView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kSettingsRead = 1;
  static constexpr int kCommandWaitMs = 20000;

  CModulatorSettingsView(PageServices& services, int parameter, const WireLayout& layout, QWidget* parent);

  // What the "Get" and "Set" buttons do.
  void Get();
  void Set();

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  // The record the controls show after a read.
  virtual void ShowRecord(const WireRecord& record) = 0;
  // The payload to write, or nothing once the operator has been told why not.
  virtual std::optional<std::vector<std::uint8_t>> BuildPayload() = 0;

  const WireRecord& lastRead() const { return lastRead_; }
  // Starts over with nothing read, in `layout`.
  void ResetRecord(const WireLayout& layout) { lastRead_ = WireRecord(layout); }

  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void showEvent(QShowEvent* event) override;

 private:
  bool DeviceOnline() const { return boundDevice() && boundDevice()->isOnline(); }

  WireRecord lastRead_;
};
