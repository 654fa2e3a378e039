#pragma once
#include <string>
#include <vector>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "transfer/TransferHost.h"

// A transfer host without a device: records what the transfer sends, says and
// shows, and refuses to queue a frame when told to.
class FakeTransferHost : public TransferHost {
 public:
  bool online = true;
  bool refuseNextSend = false;
  bool busy = false;
  int busyChanges = 0;
  std::vector<TransferFrame> sent;
  int refusedSends = 0;
  std::vector<std::string> events;
  std::vector<std::string> messages;

  bool IsDeviceOnline() override { return online; }
  SendResult SendFrame(const TransferFrame& frame) override {
    if (refuseNextSend) {
      refuseNextSend = false;
      ++refusedSends;
      return SendResult::kQueueFull;
    }
    sent.push_back(frame);
    return SendResult::kQueued;
  }
  void SetBusy(bool value) override {
    busy = value;
    ++busyChanges;
  }
  void LogEvent(std::string_view text) override { events.emplace_back(text); }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void DisplayChanged(const TransferDisplay&) override {}

  bool Said(std::string_view text) const {
    for (const auto& m : messages)
      if (m == text) return true;
    return false;
  }
};

// A reply from the device as the link delivers it: an accepted frame.
struct FakeReply {
  std::uint8_t command = 0;
  std::uint8_t segmentNumber = 1;
  std::uint8_t segmentCount = 1;
  std::vector<std::uint8_t> payload;

  std::vector<std::uint8_t> Frame(std::uint16_t typeCode) const {
    auto frame = BuildLinkFrame(typeCode, command, segmentNumber, segmentCount, payload.data(),
                                std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    return frame;
  }
};
