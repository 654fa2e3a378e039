#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <prometheus/collectable.h>
#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/metric_family.h>
#include <prometheus/registry.h>

#include "model/DeviceNode.h"
#include "serve/EventLineWriter.h"

// The device series of the monitoring service:
//   solmaran_device_up{node,device,type,address}         1 online, 0 not
//   solmaran_device_info{...,hardware_version,software_version,identification_code} 1
//   solmaran_device_events_total{text}
// Names and addresses are copied in by the thread that owns the devices
// (Track); the link thread reports by device id, so it never reads a name
// while it is being edited. The device series are built when Prometheus
// scrapes, from one map: adding, changing or removing a device's series costs
// the same for 100 devices as for 100,000.
class ServeMetrics {
 public:
  ServeMetrics();
  // The event counters.
  const std::shared_ptr<prometheus::Registry>& registry() const { return registry_; }
  // The device series, for the exposer; valid while this object lives.
  std::shared_ptr<prometheus::Collectable> DeviceSeries();

  // Adds the device's series, or relabels them after an edit; the state
  // (up, versions, code) is kept.
  void Track(const DeviceNode& device);
  // Removes the device's series.
  void Forget(DeviceId id);

  void SetUp(DeviceId id, bool up);
  void SetVersion(DeviceId id, std::uint32_t versionWord);
  void SetIdentificationCode(DeviceId id, std::span<const std::uint8_t> code);
  void CountEvent(std::string_view text);
  // The labels an event line carries; nothing for a device not tracked.
  std::optional<EventFields> FieldsOf(DeviceId id) const;
  std::size_t trackedCount() const;

 private:
  struct Series {
    EventFields fields;
    std::string type;
    bool up = false;
    std::optional<std::uint32_t> versionWord;
    std::vector<std::uint8_t> code;
    bool hasCode = false;
  };
  class DeviceCollector;
  std::vector<prometheus::MetricFamily> CollectDevices() const;

  std::shared_ptr<prometheus::Registry> registry_;
  prometheus::Family<prometheus::Counter>& events_;
  mutable std::mutex mutex_;
  std::unordered_map<DeviceId, Series> series_;
};
