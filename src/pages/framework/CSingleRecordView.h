#pragma once
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "wire/WireRecord.h"

class FormBuilder;

// A page that edits one record of its device: it reads the record with its
// layout's read command when it is shown and on "Get", and writes it with the
// write command on "Set", waiting for each reply as long as the page's rules
// say (15, 20 or 80 seconds). Buttons do nothing while the device is offline,
// and "Set" is refused until a read filled the page. A read reply shorter
// than its layout changes nothing; an empty one and the write's
// acknowledgement only end the wait. Pages choose the layout per reply,
// send request bytes with the read, and may ask for the device's versions
// after every read.
class CSingleRecordView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kRecordRead = 1;
  static constexpr int kWait15s = 15000;
  static constexpr int kWait20s = 20000;
  static constexpr int kWait80s = 80000;
  static constexpr int kGetButtonId = 1224;
  static constexpr int kSetButtonId = 1222;

  CSingleRecordView(PageServices& services, int parameter, const WireLayout& layout, int waitLimitMs,
                    QWidget* parent);

  // What the "Get" and "Set" buttons do.
  void Get();
  void Set();

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  int waitLimitMs() const { return waitLimitMs_; }
  const WireRecord& lastRead() const { return lastRead_; }

 protected:
  // The record the controls show after a read.
  virtual void ShowRecord(const WireRecord& record) = 0;
  // The payload to write, or nothing once the operator has been told why not.
  virtual std::optional<std::vector<std::uint8_t>> BuildPayload() = 0;
  // The layout a read reply is parsed with (the page's own by default); null
  // leaves the page's data as it was.
  virtual const WireLayout* LayoutForReply(const ReplyView& reply) const;
  // Bytes sent with the read command (a channel or record selector); the
  // layout's own request bytes by default.
  virtual std::vector<std::uint8_t> ReadRequest() const;

  // After every read reply (short or empty too), ask the device for its versions (command 2).
  void RequestVersionAfterRead(bool on) { versionAfterRead_ = on; }
  void setWaitLimitMs(int ms) { waitLimitMs_ = ms; }
  // Devices that answer at once are read, or written, without a command wait.
  void ReadWithoutWait() { waitOnRead_ = false; }
  void WriteWithoutWait() { waitOnWrite_ = false; }
  // Starts over with nothing read, in `layout`.
  void ResetRecord(const WireLayout& layout) { lastRead_ = WireRecord(layout); }
  // "Get" and "Set" in the form's button row, wired to Get() and Set().
  void AddGetSetButtons(FormBuilder& form, int getId = kGetButtonId, int setId = kSetButtonId);

  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  // Every showing reads again, unless a read is already on its way.
  void OnShownAgain() override;

 private:
  void TakeReadReply(const ReplyView& reply);

  WireRecord lastRead_;
  int waitLimitMs_;
  bool versionAfterRead_ = false;
  bool waitOnRead_ = true;
  bool waitOnWrite_ = true;
};
