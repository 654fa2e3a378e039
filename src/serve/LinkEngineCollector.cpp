/*
 * Builds the link engine's Prometheus families afresh at every scrape. It takes them from one
 * snapshot of the engine's counters, the link thread's CPU time, and the served-device count from
 * the supplied callback. Nothing is cached between scrapes.
 */
#include "serve/LinkEngineCollector.h"

#include <chrono>

#include "link/LinkEngine.h"

namespace {

// Sets the counter field for counters and the gauge field for every other type, because a
// ClientMetric keeps a separate field per metric type.
prometheus::MetricFamily Single(const char* name, const char* help, prometheus::MetricType type, double value) {
  prometheus::ClientMetric metric;
  if (type == prometheus::MetricType::Counter)
    metric.counter.value = value;
  else
    metric.gauge.value = value;
  return {name, help, type, {metric}};
}

}  // namespace

std::vector<prometheus::MetricFamily> LinkEngineCollector::Collect() const {
  using prometheus::MetricType;
  // Copied once, so every family of one scrape comes from the same set of counters.
  const LinkEngineCounters c = engine_.counters();
  prometheus::MetricFamily rejected{"solmaran_replies_rejected_total",
                                    "Datagrams dropped, by reason: crc (too short or failing the CRC), "
                                    "unknown_device (no device on that address, port and type), oversized",
                                    MetricType::Counter,
                                    {}};
  // One sample per reason, all in one family, so a sum over the reason label gives all rejected
  // datagrams.
  const std::pair<const char*, std::uint64_t> reasons[] = {
      {"crc", c.rejectedCrc}, {"unknown_device", c.rejectedUnknownDevice}, {"oversized", c.rejectedOversized}};
  for (const auto& [reason, count] : reasons) {
    prometheus::ClientMetric metric;
    metric.label = {{"reason", reason}};
    metric.counter.value = double(count);
    rejected.metric.push_back(std::move(metric));
  }
  // Durations are converted to seconds as a double, so a 250 ms pass reports 0.25.
  return {
      Single("solmaran_replies_received_total", "Frames accepted from a device of the inventory",
             MetricType::Counter, double(c.repliesReceived)),
      std::move(rejected),
      Single("solmaran_poll_pass_duration_seconds", "How long the last poll pass over every device took",
             MetricType::Gauge, std::chrono::duration<double>(c.lastPollPass).count()),
      Single("solmaran_poll_passes_total", "Poll passes run", MetricType::Counter, double(c.pollPasses)),
      Single("solmaran_link_thread_cpu_seconds_total", "CPU time the link thread has used",
             MetricType::Counter, std::chrono::duration<double>(engine_.LinkThreadCpuTime()).count()),
      Single("solmaran_served_devices", "Devices this process polls (its shard of the inventory)",
             MetricType::Gauge, double(servedDevices_())),
  };
}
