/*
 * Keeps one map of per-device series under a mutex and turns it into the up and info families only
 * when a scrape reaches the device collector. The event counters live in the registry instead.
 * Track and Forget copy names and addresses in, while state updates arrive by device id. An update
 * for an id not in the map is dropped.
 */
#include "serve/ServeMetrics.h"

#include <algorithm>

#include "link/LinkSink.h"
#include "model/DeviceCatalogue.h"
#include "model/DeviceInfoText.h"
#include "model/Ipv4Address.h"

// Lets the exposer hold a shared Collectable while the map stays here; it refers to its
// ServeMetrics, so it must not outlive it.
class ServeMetrics::DeviceCollector : public prometheus::Collectable {
 public:
  explicit DeviceCollector(const ServeMetrics& metrics) : metrics_(metrics) {}
  std::vector<prometheus::MetricFamily> Collect() const override { return metrics_.CollectDevices(); }

 private:
  const ServeMetrics& metrics_;
};

ServeMetrics::ServeMetrics()
    : registry_(std::make_shared<prometheus::Registry>()),
      events_(prometheus::BuildCounter()
                  .Name("solmaran_device_events_total")
                  .Help("Device events, by the text the event list shows")
                  .Register(*registry_)) {
  // The engine's own events show from the start, so rate() sees their first one.
  for (std::string_view text : {LinkEventText::kOnline, LinkEventText::kOffline, LinkEventText::kRestart})
    events_.Add({{"text", std::string(text)}});
}

std::shared_ptr<prometheus::Collectable> ServeMetrics::DeviceSeries() {
  return std::make_shared<DeviceCollector>(*this);
}

std::vector<prometheus::MetricFamily> ServeMetrics::CollectDevices() const {
  using prometheus::MetricType;
  prometheus::MetricFamily up{"solmaran_device_up",
                              "1 while the device answers its polls, 0 once it is reported offline or before it answers",
                              MetricType::Gauge,
                              {}};
  prometheus::MetricFamily info{"solmaran_device_info",
                                "Versions and identification code the device last reported (always 1)",
                                MetricType::Gauge,
                                {}};
  // The families are set up before locking; copying all samples under one lock gives each scrape a
  // consistent view of the map.
  std::lock_guard lock(mutex_);
  up.metric.reserve(series_.size());
  info.metric.reserve(series_.size());
  for (const auto& [id, s] : series_) {
    // Labels in name order, as the text format lists them.
    prometheus::ClientMetric upSample;
    upSample.label = {{"address", s.fields.address}, {"device", s.fields.device}, {"node", s.fields.node},
                      {"type", s.type}};
    upSample.gauge.value = s.up ? 1 : 0;
    prometheus::ClientMetric infoSample;
    // A device that has not yet reported versions or a code still gets an info sample, with those
    // labels empty.
    infoSample.label = {{"address", s.fields.address},
                        {"device", s.fields.device},
                        {"hardware_version", s.versionWord ? FormatHardwareVersion(*s.versionWord) : ""},
                        {"identification_code", s.hasCode ? FormatIdentificationCode(s.code) : ""},
                        {"node", s.fields.node},
                        {"software_version", s.versionWord ? FormatSoftwareVersion(*s.versionWord) : ""},
                        {"type", s.type}};
    infoSample.gauge.value = 1;
    up.metric.push_back(std::move(upSample));
    info.metric.push_back(std::move(infoSample));
  }
  return {std::move(up), std::move(info)};
}

// The type lookup and address formatting run before the lock. try_emplace keeps an existing entry,
// so a relabel rewrites labels, type and up, and keeps the versions and code.
void ServeMetrics::Track(const DeviceNode& device) {
  const auto type = FindDeviceType(device.typeCode);
  EventFields fields{device.nodeName, device.deviceName,
                     FormatIpv4(device.ipAddress) + ":" + std::to_string(device.port.load())};
  // An unknown type code gives an empty type label.
  std::string typeName = type ? std::string(type->name) : "";
  std::lock_guard lock(mutex_);
  auto [it, created] = series_.try_emplace(device.id);
  Series& s = it->second;
  s.fields = std::move(fields);
  s.type = std::move(typeName);
  s.up = device.isOnline();
}

void ServeMetrics::Forget(DeviceId id) {
  std::lock_guard lock(mutex_);
  series_.erase(id);
}

void ServeMetrics::SetUp(DeviceId id, bool up) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return;
  it->second.up = up;
}

void ServeMetrics::SetVersion(DeviceId id, std::uint32_t versionWord) {
  std::lock_guard lock(mutex_);
  if (auto it = series_.find(id); it != series_.end()) it->second.versionWord = versionWord;
}

void ServeMetrics::SetIdentificationCode(DeviceId id, std::span<const std::uint8_t> code) {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return;
  Series& s = it->second;
  // Every poll reply carries the code: most replies only compare.
  if (s.hasCode && std::equal(s.code.begin(), s.code.end(), code.begin(), code.end())) return;
  s.code.assign(code.begin(), code.end());
  s.hasCode = true;
}

// Add returns the existing counter when the text was seen before, so each distinct text gets one
// series.
void ServeMetrics::CountEvent(std::string_view text) { events_.Add({{"text", std::string(text)}}).Increment(); }

std::optional<EventFields> ServeMetrics::FieldsOf(DeviceId id) const {
  std::lock_guard lock(mutex_);
  auto it = series_.find(id);
  if (it == series_.end()) return std::nullopt;
  // Returned as a copy, so the caller can use the labels after the lock is released.
  return it->second.fields;
}

std::size_t ServeMetrics::trackedCount() const {
  std::lock_guard lock(mutex_);
  return series_.size();
}
