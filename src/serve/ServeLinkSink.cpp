#include "serve/ServeLinkSink.h"

#include "link/LinkEngine.h"
#include "link/LinkFrame.h"

void ServeLinkSink::LivenessChanged(const DevicePtr& device, bool online) {
  metrics_.SetUp(device->id, online);
  if (online && engine_) engine_->SendDeviceCommand(device, LinkFrame::kVersion, 1, 1, nullptr, 0);
}

void ServeLinkSink::DeviceEvent(const DevicePtr& device, std::string_view text) {
  // A device removed from the served list meanwhile has no labels left: its
  // last report is dropped, as the desktop drops reports for deleted devices.
  const auto fields = metrics_.FieldsOf(device->id);
  if (!fields) return;
  metrics_.CountEvent(text);
  if (events_) events_->Write(*fields, text);
}

void ServeLinkSink::VersionReceived(const DevicePtr& device, std::uint32_t versionWord) {
  metrics_.SetVersion(device->id, versionWord);
}

void ServeLinkSink::IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) {
  metrics_.SetIdentificationCode(device->id, code);
}
