#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/SendResult.h"

// A frame a configuration transfer wants sent to its device; the host adds
// the device's type code and hands it to the link.
struct TransferFrame {
  std::uint8_t command = 0;
  std::uint8_t segmentNumber = 1;
  std::uint8_t segmentCount = 1;
  std::vector<std::uint8_t> payload;
};

// What the transfer dialog shows; the state machine keeps it current and
// tells the host after every change.
struct TransferDisplay {
  int progressMaximum = 100;
  int progressPosition = 0;
  std::string percentText = "0%";
  long counter = 0;  // the read-only block counter
  bool eraseEnabled = true;
  bool importEnabled = false;  // only after a finished erase
  bool exportEnabled = true;
  std::string cancelText = "Cancel";  // "Close" once a transfer has finished
};

// Whoever drives a transfer: the desktop dialog, the command-line tool or a
// test. All calls come from the thread that delivers the device's replies.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  virtual bool IsDeviceOnline() = 0;
  // Queues the frame for the device; anything but kQueued ends the transfer.
  virtual SendResult SendFrame(const TransferFrame& frame) = 0;
  // Busy: the device's busy flag (no polls), timer 4 running for the
  // transfer's limit, the wait cursor. Not busy: all of it undone.
  virtual void SetBusy(bool busy) = 0;
  virtual void LogEvent(std::string_view text) = 0;
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void DisplayChanged(const TransferDisplay& display) = 0;
  // Runs slow work (the export's disk write) once the reply being handled
  // has been returned to the link thread. A host that handles replies inside
  // the link thread's synchronous delivery defers it; the default runs it at once.
  virtual void RunAfterReply(std::function<void()> work) { work(); }
};
