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

  int SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t seg, std::uint8_t count,
                        const std::uint8_t* payload, std::size_t length) override {
    if (!device) return -3;
    if (!device->isOnline()) return -2;
    sent.push_back({device->id, command, seg, count, std::vector<std::uint8_t>(payload, payload + length)});
    return 1;
  }
  int SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t length) override {
    if (!device) return -3;
    sent.push_back({device->id, 33, 1, 1, std::vector<std::uint8_t>(payload, payload + length)});
    return 1;
  }
  void LogDeviceEvent(const DevicePtr& device, const QString& text) override {
    events << QString::fromStdString(device->deviceName) + ": " + text;
  }
  Prompter& prompter() override { return prompts; }

  std::vector<Sent> sent;
  QStringList events;
  ScriptedPrompter prompts;
};
