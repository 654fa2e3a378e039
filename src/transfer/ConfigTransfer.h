#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "transfer/TransferHost.h"

// Common part of the configuration transfers (erase and import, export): the
// busy state, the display and the ways a transfer ends early. Driven by
// events: a start call, OnReply for each frame of codes 23 to 25 from the
// device, OnTimeout when timer 4 fires, Abort when the dialog goes away.
class ConfigTransfer {
 public:
  static constexpr std::uint8_t kExportCommand = LinkFrame::kTransferExport;
  static constexpr std::uint8_t kEraseCommand = LinkFrame::kTransferErase;
  static constexpr std::uint8_t kImportCommand = LinkFrame::kTransferImport;
  static constexpr int kTimerId = 4;
  static constexpr int kTimeoutMs = 240000;

  static constexpr std::string_view kTimeoutEvent = "Operation timeout";
  static constexpr std::string_view kTimeoutMessage =
      "The device stopped answering; the configuration transfer was stopped.";
  static constexpr std::string_view kAbortEvent = "Config transfer cancelled";
  // Followed by the reason, such as "the device's send queue is full".
  static constexpr std::string_view kNotSentMessage = "The configuration transfer was stopped: a frame was not sent: ";

  explicit ConfigTransfer(TransferHost& host) : host_(host) {}
  virtual ~ConfigTransfer();
  ConfigTransfer(const ConfigTransfer&) = delete;
  ConfigTransfer& operator=(const ConfigTransfer&) = delete;

  // A frame of the transfer codes from the transfer's device (the host drops
  // frames of other devices); anything not awaited is ignored.
  virtual void OnReply(const ReplyView& reply) = 0;
  // Timer 4 expired before the transfer finished: stop, clear busy, tell.
  void OnTimeout();
  // The dialog closes mid-transfer: stop and clear busy.
  void Abort();

  bool busy() const { return busy_; }
  const TransferDisplay& display() const { return display_; }

 protected:
  TransferHost& host() { return host_; }
  TransferDisplay& mutableDisplay() { return display_; }
  void EnterBusy();
  void LeaveBusy();
  void Publish() { host_.DisplayChanged(display_); }
  void SetProgress(int position, int percent, std::string_view suffix = "");
  // Hands a frame to the host. When it cannot be queued the transfer stops at
  // once (busy cleared, the reason shown) and false comes back: no reply will
  // come to wait for.
  bool Send(const TransferFrame& frame);
  // Stops early with `message` shown and `event` logged (when not empty).
  void StopWith(std::string_view event, const std::string& message);
  // The transfer-specific part of stopping early.
  virtual void Stopped() = 0;

 private:
  void Stop();
  TransferHost& host_;
  TransferDisplay display_;
  bool busy_ = false;
};
