#include "serve/ServeMetrics.h"

#include <algorithm>

#include "link/LinkSink.h"
#include "model/DeviceCatalogue.h"
#include "model/DeviceInfoText.h"
#include "model/Ipv4Address.h"

ServeMetrics::ServeMetrics()
    : registry_(std::make_shared<prometheus::Registry>()),
      up_(prometheus::BuildGauge()
              .Name("solmaran_device_up")
              .Help("1 while the device answers its polls, 0 once it is reported offline or before it answers")
              .Register(*registry_)),
      info_(prometheus::BuildGauge()
                .Name("solmaran_device_info")
                .Help("Versions and identification code the device last reported (always 1)")
                .Register(*registry_)),
      events_(prometheus::BuildCounter()
                  .Name("solmaran_device_events_total")
                  .Help("Device events, by the text the event list shows")
                  .Register(*registry_)) {
  // The engine's own events show from the start, so rate() sees their first one.
  for (std::string_view text : {LinkEventText::kOnline, LinkEventText::kOffline, LinkEventText::kRestart})
    events_.Add({{"text", std::string(text)}});
}

prometheus::Labels ServeMetrics::DeviceLabels(const Series& s) const {
  return {{"node", s.fields.node}, {"device", s.fields.device}, {"type", s.type}, {"address", s.fields.address}};
}

void ServeMetrics::PublishInfo(Series& s) {
  if (s.infoGauge) info_.Remove(s.infoGauge);
  auto labels = DeviceLabels(s);
  labels["hardware_version"] = s.versionWord ? FormatHardwareVersion(*s.versionWord) : "";
  labels["software_version"] = s.versionWord ? FormatSoftwareVersion(*s.versionWord) : "";
  labels["identification_code"] = s.hasCode ? FormatIdentificationCode(s.code) : "";
  s.infoGauge = &info_.Add(labels);
  s.infoGauge->Set(1);
}

void ServeMetrics::Publish(Series& s) {
  Unpublish(s);
  s.upGauge = &up_.Add(DeviceLabels(s));
  s.upGauge->Set(s.up ? 1 : 0);
  PublishInfo(s);
}

void ServeMetrics::Unpublish(Series& s) {
  if (s.upGauge) up_.Remove(s.upGauge);
  if (s.infoGauge) info_.Remove(s.infoGauge);
  s.upGauge = s.infoGauge = nullptr;
}

void ServeMetrics::Track(const DeviceNode& device) {
  const auto type = FindDeviceType(device.typeCode);
  EventFields fields{device.nodeName, device.deviceName,
                     FormatIpv4(device.ipAddress) + ":" + std::to_string(device.port.load())};
  std::string typeName = type ? std::string(type->name) : "";
  std::lock_guard lock(mutex_);
  auto [it, created] = series_.try_emplace(device.id);
  Series& s = it->second;
  if (!created && s.fields.node == fields.node && s.fields.device == fields.device &&
      s.fields.address == fields.address && s.type == typeName)
    return;
  s.fields = std::move(fields);
  s.type = std::move(typeName);
  s.up = device.isOnline();
  Publish(s);
}

void ServeMetrics::Forget(DeviceId id) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return;
  Unpublish(it->second);
  series_.erase(it);
}

void ServeMetrics::SetUp(DeviceId id, bool up) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return;
  it->second.up = up;
  if (it->second.upGauge) it->second.upGauge->Set(up ? 1 : 0);
}

void ServeMetrics::SetVersion(DeviceId id, std::uint32_t versionWord) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end() || it->second.versionWord == versionWord) return;
  it->second.versionWord = versionWord;
  PublishInfo(it->second);
}

void ServeMetrics::SetIdentificationCode(DeviceId id, std::span<const std::uint8_t> code) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return;
  Series& s = it->second;
  // Every poll reply carries the code: compare before building any text.
  if (s.hasCode && std::equal(s.code.begin(), s.code.end(), code.begin(), code.end())) return;
  s.code.assign(code.begin(), code.end());
  s.hasCode = true;
  PublishInfo(s);
}

void ServeMetrics::CountEvent(std::string_view text) { events_.Add({{"text", std::string(text)}}).Increment(); }

std::optional<EventFields> ServeMetrics::FieldsOf(DeviceId id) const {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return std::nullopt;
  return it->second.fields;
}

std::size_t ServeMetrics::trackedCount() const {
  std::lock_guard lock(mutex_);
  return series_.size();
}
