/*
 * Stands in for PageServices in page tests: sends are kept in `sent` for inspection, logged events
 * in `events`, and prompts go to a ScriptedPrompter that tests read back.
 */
#pragma once
#include <QStringList>
#include <vector>

#include "pages/framework/PageServices.h"
#include "workspace/ScriptedPrompter.h"

// Records what pages send and log; answers sends like the link engine would
// (-3 without a device, -2 offline, else 1).
class FakePageServices : public PageServices {
 public:
  struct Sent {
    DeviceId device;
    std::uint8_t command;
    std::uint8_t segmentNumber;
    std::uint8_t segmentCount;
    std::vector<std::uint8_t> payload;
  };

  SendResult SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t seg, std::uint8_t count,
                               const std::uint8_t* payload, std::size_t length) override {
    // The null check comes before the online check, and only a queued send is recorded, so a
    // refused send leaves `sent` unchanged.
    if (!device) return SendResult::kNoDevice;
    if (!device->isOnline()) return SendResult::kOffline;
    sent.push_back({device->id, command, seg, count, std::vector<std::uint8_t>(payload, payload + length)});
    return SendResult::kQueued;
  }
  // Skips the online check and records the send as command 33, segment 1 of 1.
  SendResult SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t length) override {
    if (!device) return SendResult::kNoDevice;
    sent.push_back({device->id, 33, 1, 1, std::vector<std::uint8_t>(payload, payload + length)});
    return SendResult::kQueued;
  }
  // Prefixes the device name, so device must not be null here.
  void LogDeviceEvent(const DevicePtr& device, const QString& text) override {
    events << QString::fromStdString(device->deviceName) + ": " + text;
  }
  Prompter& prompter() override { return prompts; }

  std::vector<Sent> sent;
  QStringList events;
  ScriptedPrompter prompts;
};
