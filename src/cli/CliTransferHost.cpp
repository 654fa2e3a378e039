/*
 * Adapts a ConfigTransfer to the terminal. The transfer calls back to send frames, mark the device
 * busy and report events and progress, while Run feeds it the link's replies until it is no longer
 * busy. Run needs SetBusy(true) to have been called first, because only that call sets the
 * deadline it waits against.
 */
#include "cli/CliTransferHost.h"

CliTransferHost::CliTransferHost(CliDeviceLink& link, std::ostream& out, bool terminal, bool quiet)
    : link_(link), out_(out), terminal_(terminal), quiet_(quiet) {}

bool CliTransferHost::IsDeviceOnline() { return link_.device()->isOnline(); }

SendResult CliTransferHost::SendFrame(const TransferFrame& frame) {
  // An export segment and an import acknowledgement carry the segment number
  // asked for; the erase reply may carry any.
  const bool anySegment = frame.command == ConfigTransfer::kEraseCommand;
  return link_.Send(frame.command, frame.segmentNumber, frame.segmentCount, frame.payload,
                    anySegment ? std::nullopt : std::optional<std::uint8_t>(frame.segmentNumber));
}

void CliTransferHost::SetBusy(bool busy) {
  link_.device()->transferBusy = busy ? 1 : 0;
  // Timer 4: one limit for the whole transfer, from the moment it starts.
  if (busy) deadline_ = CliDeviceLink::Clock::now() + std::chrono::milliseconds(ConfigTransfer::kTimeoutMs);
}

void CliTransferHost::LogEvent(std::string_view text) {
  if (quiet_) return;
  // A progress bar ends with a carriage return and no newline, so that line is finished first;
  // otherwise the event would overwrite it.
  if (barShown_) out_ << '\n';
  barShown_ = false;
  out_ << link_.device()->deviceName << ": " << text << '\n';
}

void CliTransferHost::ShowMessage(std::string_view text) { lastMessage_ = text; }

void CliTransferHost::DisplayChanged(const TransferDisplay& display) {
  // A zero maximum would divide by zero, so such updates are dropped. Example: 30 of 120 gives
  // 25%, drawn as ten '#' and thirty '.'.
  if (quiet_ || display.progressMaximum <= 0) return;
  const int percent = std::min(100, display.progressPosition * 100 / display.progressMaximum);
  if (terminal_) {
    const int filled = percent * 40 / 100;
    out_ << "\r[" << std::string(std::size_t(filled), '#') << std::string(std::size_t(40 - filled), '.') << "] "
         << percent << "%  " << display.progressPosition << "/" << display.progressMaximum << std::flush;
    barShown_ = true;
    return;
  }
  const int tenth = percent / 10;
  // lastTenth_ starts at -1, so the first update always prints. After that, a line appears only
  // when the percentage enters a new tenth.
  if (tenth == lastTenth_) return;
  lastTenth_ = tenth;
  out_ << "progress " << percent << "% (" << display.progressPosition << " of " << display.progressMaximum << ")\n";
}

void CliTransferHost::Run(ConfigTransfer& transfer) {
  while (transfer.busy()) {
    const auto reply = link_.WaitReply(deadline_);
    if (!reply) {
      transfer.OnTimeout();
      break;
    }
    // A reply the transfer ignores leaves the wait as it was.
    transfer.OnReply(ReplyView(reply->data(), reply->size()));
  }
  if (barShown_) out_ << '\n';
  barShown_ = false;
}
