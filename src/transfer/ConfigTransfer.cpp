/*
 * Implements the busy bookkeeping and early stops shared by the transfers. Each early stop runs
 * the subclass's Stopped, clears busy and then publishes the display.
 */
#include "transfer/ConfigTransfer.h"

ConfigTransfer::~ConfigTransfer() {
  // Never leave the device marked busy: it would not be polled again.
  if (busy_) host_.SetBusy(false);
}

void ConfigTransfer::EnterBusy() {
  // The flag keeps the host's SetBusy calls paired, so a repeated enter or leave reaches the host
  // only once.
  if (busy_) return;
  busy_ = true;
  host_.SetBusy(true);
}

void ConfigTransfer::LeaveBusy() {
  if (!busy_) return;
  busy_ = false;
  host_.SetBusy(false);
}

void ConfigTransfer::SetProgress(int position, int percent, std::string_view suffix) {
  display_.progressPosition = position;
  display_.percentText = std::to_string(percent) + "%" + std::string(suffix);
}

void ConfigTransfer::Stop() {
  Stopped();
  LeaveBusy();
  Publish();
}

bool ConfigTransfer::Send(const TransferFrame& frame) {
  const SendResult result = host_.SendFrame(frame);
  if (result.queued()) return true;
  StopWith({}, std::string(kNotSentMessage) + std::string(result.Refusal()) + ".");
  return false;
}

void ConfigTransfer::StopWith(std::string_view event, const std::string& message) {
  // Busy is cleared before the message is shown, so the device is polled again while the operator
  // reads it.
  Stop();
  if (!event.empty()) host_.LogEvent(event);
  host_.ShowMessage(message);
}

void ConfigTransfer::OnTimeout() {
  if (!busy_) return;
  StopWith(kTimeoutEvent, std::string(kTimeoutMessage));
}

void ConfigTransfer::Abort() {
  if (!busy_) return;
  Stop();
  host_.LogEvent(kAbortEvent);
}
