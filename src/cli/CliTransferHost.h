#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "cli/CliDeviceLink.h"
#include "transfer/ConfigTransfer.h"

// Drives a configuration transfer from the command line: frames go out
// through the link, events and messages are printed, progress is a bar on a
// terminal and a line per tenth otherwise (or nothing when quiet).
class CliTransferHost : public TransferHost {
 public:
  CliTransferHost(CliDeviceLink& link, std::ostream& out, bool terminal, bool quiet);

  bool IsDeviceOnline() override;
  SendResult SendFrame(const TransferFrame& frame) override;
  void SetBusy(bool busy) override;
  void LogEvent(std::string_view text) override;
  void ShowMessage(std::string_view text) override;
  void DisplayChanged(const TransferDisplay& display) override;

  // Feeds the transfer its device's replies until it is no longer busy; a
  // reply that does not come within the transfer's limit ends it by timeout.
  // Replies are handled here, on the caller's thread, never inside the link
  // thread's delivery, so the export's disk write holds up no reply.
  void Run(ConfigTransfer& transfer);
  const std::string& lastMessage() const { return lastMessage_; }

 private:
  CliDeviceLink& link_;
  std::ostream& out_;
  bool terminal_;
  bool quiet_;
  CliDeviceLink::Clock::time_point deadline_{};
  int lastTenth_ = -1;
  bool barShown_ = false;
  std::string lastMessage_;
};
