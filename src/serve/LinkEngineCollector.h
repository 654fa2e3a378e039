#pragma once
#include <functional>
#include <vector>

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

class LinkEngine;

// The link engine's own figures, read when Prometheus scrapes:
//   solmaran_replies_received_total, solmaran_replies_rejected_total{reason},
//   solmaran_poll_pass_duration_seconds, solmaran_poll_passes_total,
//   solmaran_link_thread_cpu_seconds_total, solmaran_served_devices.
// Must be removed from the exposer before the engine is destroyed.
class LinkEngineCollector : public prometheus::Collectable {
 public:
  LinkEngineCollector(const LinkEngine& engine, std::function<std::size_t()> servedDevices)
      : engine_(engine), servedDevices_(std::move(servedDevices)) {}
  std::vector<prometheus::MetricFamily> Collect() const override;

 private:
  const LinkEngine& engine_;
  std::function<std::size_t()> servedDevices_;
};
