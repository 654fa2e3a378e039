#pragma once
#include "link/LinkSink.h"
#include "serve/EventLineWriter.h"
#include "serve/ServeMetrics.h"

class LinkEngine;

// The monitoring service's sink: liveness, versions and identification codes
// go to the metrics, events to the metrics and the event lines. There are no
// pages, so page and transfer replies are dropped. A device that comes online
// is asked for its versions, as the desktop asks for the device it shows.
class ServeLinkSink : public LinkSink {
 public:
  ServeLinkSink(ServeMetrics& metrics, EventLineWriter* events) : metrics_(metrics), events_(events) {}
  // The engine to ask for versions; set before it starts.
  void SetEngine(LinkEngine* engine) { engine_ = engine; }

  void PageReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void TransferReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void RestartTick(const DevicePtr&, WindowToken) override {}
  void ConfigOperationEnded(const DevicePtr&, WindowToken, int) override {}
  void LivenessChanged(const DevicePtr& device, bool online) override;
  void DeviceEvent(const DevicePtr& device, std::string_view text) override;
  void VersionReceived(const DevicePtr& device, std::uint32_t versionWord) override;
  void IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) override;
  void ConfigSaved(const DevicePtr&) override {}

 private:
  ServeMetrics& metrics_;
  EventLineWriter* events_;
  LinkEngine* engine_ = nullptr;
};
