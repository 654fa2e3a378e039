#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkEngine.h"
#include "serve/EventLineWriter.h"
#include "serve/FileStamp.h"
#include "serve/LinkEngineCollector.h"
#include "serve/ServeLinkSink.h"
#include "serve/ServeMetrics.h"
#include "serve/ServedDevices.h"
#include "serve/ShardSlice.h"

namespace prometheus {
class Exposer;
}

constexpr std::uint16_t kDefaultMetricsPort = 9209;

struct ServeOptions {
  std::string inventoryPath;
  std::string listenAddress = "127.0.0.1";
  std::uint16_t listenPort = kDefaultMetricsPort;  // 0: the system picks one
  std::string eventsPath;                          // empty: no event lines; "-": standard output
  ShardSlice shard;
  std::chrono::milliseconds pollPeriod{5000};
  std::chrono::milliseconds watchPeriod{1000};
  LinkEngineTuning tuning;
};

// The link engine run as a service: it polls a shard of an inventory file,
// follows every change to that file, and publishes the devices' state on a
// Prometheus endpoint and as event lines.
class MonitoringService {
 public:
  explicit MonitoringService(ServeOptions options);
  ~MonitoringService();
  MonitoringService(const MonitoringService&) = delete;
  MonitoringService& operator=(const MonitoringService&) = delete;

  // Reads the inventory, opens the event output and the endpoint, starts the
  // engine. False, with `error`, when any of them fails.
  bool Start(std::string* error);
  // Polls every period and looks at the inventory file every watch period
  // until `stopFd` becomes readable.
  void Run(int stopFd);
  // Runs what falls due at `now`: a poll, a look at the file. Run calls it;
  // tests may drive it themselves.
  void Tick(std::chrono::steady_clock::time_point now);
  void Stop();

  // Lines for the operator (a changed or unreadable inventory file).
  std::function<void(const std::string&)> onNotice;

  std::vector<int> listeningPorts() const;
  const std::vector<DevicePtr>& devices() const { return served_.devices(); }
  LinkEngine& engine() { return engine_; }
  ServeMetrics& metrics() { return metrics_; }

 private:
  bool ReadInventory(std::string* error);
  void Notice(const std::string& text) {
    if (onNotice) onNotice(text);
  }

  ServeOptions options_;
  ServeMetrics metrics_;
  EventLineWriter events_;
  ServeLinkSink sink_;
  LinkEngine engine_;
  ServedDevices served_;
  std::optional<FileStamp> stamp_;
  bool unreadableReported_ = false;
  std::chrono::steady_clock::time_point nextPoll_{}, nextWatch_{};
  std::shared_ptr<LinkEngineCollector> collector_;
  std::shared_ptr<prometheus::Collectable> deviceSeries_;
  // Last: destroyed first, so no scrape runs while the engine goes away.
  std::unique_ptr<prometheus::Exposer> exposer_;
};
