#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "link/SendResult.h"
#include "model/DeviceNode.h"

class Prompter;

// What a page needs from the rest of the desktop: the link engine to queue
// commands, the event list to log, and the prompter for message boxes.
class PageServices {
 public:
  virtual ~PageServices() = default;

  // What the link engine made of the frame (queued, or why not).
  virtual SendResult SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t segmentNumber,
                                std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t length) = 0;
  // Command 33 without the online check, for table reads continued from a reply handler.
  virtual SendResult SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload, std::size_t length) = 0;
  virtual void LogDeviceEvent(const DevicePtr& device, const QString& text) = 0;
  virtual Prompter& prompter() = 0;
};
