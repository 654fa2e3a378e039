/*
 * Runs the monitoring service. Start reads the inventory, opens the event output and the endpoint,
 * then starts the engine. Run calls Tick, which polls on its period and re-reads the inventory
 * when the file's stamp changes. Stop detaches the engine collector and the endpoint before it
 * stops the engine.
 */
#include "serve/MonitoringService.h"

#include <poll.h>

#include <algorithm>
#include <prometheus/exposer.h>

#include "model/InventoryFile.h"

MonitoringService::MonitoringService(ServeOptions options)
    : options_(std::move(options)),
      sink_(metrics_, &events_),
      engine_(sink_, options_.tuning),
      served_(options_.shard, engine_, metrics_) {
  // The engine is built from the sink, so the sink can only learn of the engine once both exist.
  sink_.SetEngine(&engine_);
}

MonitoringService::~MonitoringService() { Stop(); }

bool MonitoringService::ReadInventory(std::string* error) {
  // The stamp is taken before loading, so an edit made during the load leaves a stale stamp and
  // the next look reads the file again.
  const auto stamp = StampOf(options_.inventoryPath);
  Inventory fresh;
  const InventoryLoadResult loaded = LoadInventory(fresh, options_.inventoryPath, nullptr);
  if (!loaded.opened) {
    if (error) *error = "cannot read " + options_.inventoryPath + ": " + loaded.error;
    return false;
  }
  // Only a read that opened the file replaces the stamp; after a failure, the next look sees a
  // different stamp and tries again.
  stamp_ = stamp;
  const ServedChange change = served_.Apply(fresh);
  if (change.any())
    Notice(options_.inventoryPath + ": serving " + std::to_string(served_.devices().size()) + " device(s): " +
           std::to_string(change.added) + " added, " + std::to_string(change.removed) + " removed, " +
           std::to_string(change.relabelled) + " renamed, " + std::to_string(change.kept) + " unchanged");
  return true;
}

bool MonitoringService::Start(std::string* error) {
  if (!ReadInventory(error)) return false;
  if (!options_.eventsPath.empty() && !events_.Open(options_.eventsPath, error)) return false;
  const std::string listen = options_.listenAddress + ":" + std::to_string(options_.listenPort);
  try {
    exposer_ = std::make_unique<prometheus::Exposer>(listen, 2);
  } catch (const std::exception& e) {
    if (error) *error = "cannot listen on " + listen + ": " + e.what();
    return false;
  }
  collector_ = std::make_shared<LinkEngineCollector>(engine_, [this] { return metrics_.trackedCount(); });
  deviceSeries_ = metrics_.DeviceSeries();
  exposer_->RegisterCollectable(metrics_.registry());
  exposer_->RegisterCollectable(deviceSeries_);
  exposer_->RegisterCollectable(collector_);
  if (!engine_.Start()) {
    if (error) *error = engine_.error();
    return false;
  }
  // Both are due at once, so the first Tick polls and looks at the file.
  nextPoll_ = nextWatch_ = std::chrono::steady_clock::now();
  return true;
}

void MonitoringService::Tick(std::chrono::steady_clock::time_point now) {
  if (now >= nextPoll_) {
    engine_.Poll();
    // A late tick does not bring a burst of polls to catch up.
    nextPoll_ = std::max(nextPoll_ + options_.pollPeriod, now);
  }
  if (now >= nextWatch_) {
    nextWatch_ = now + options_.watchPeriod;
    const auto stamp = StampOf(options_.inventoryPath);
    // With no stamp (file missing or unreadable), the read is attempted, so the failure gets
    // reported.
    if (stamp && stamp == stamp_) return;
    std::string error;
    if (ReadInventory(&error)) {
      unreadableReported_ = false;
    } else if (!unreadableReported_) {
      // Keep serving what was read last; say so once until it reads again.
      Notice(error + "; still serving the " + std::to_string(served_.devices().size()) + " device(s) read before");
      unreadableReported_ = true;
    }
  }
}

void MonitoringService::Run(int stopFd) {
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    Tick(now);
    const auto due = std::min(nextPoll_, nextWatch_);
    // Waits until the earlier deadline. One extra millisecond covers the truncation of
    // duration_cast, the wait is capped at 60 s, and a past deadline becomes a zero-timeout check.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    pollfd stop{stopFd, POLLIN, 0};
    const int ready = ::poll(&stop, 1, int(std::clamp<std::int64_t>(wait.count() + 1, 0, 60000)));
    // Only readiness on stopFd ends the loop; a timeout or a poll error goes round again.
    if (ready > 0) return;
  }
}

void MonitoringService::Stop() {
  if (exposer_) {
    // The collector refers to the engine, so it is detached before the engine stops.
    exposer_->RemoveCollectable(collector_);
    exposer_.reset();
  }
  engine_.Stop();
}

std::vector<int> MonitoringService::listeningPorts() const {
  return exposer_ ? exposer_->GetListeningPorts() : std::vector<int>{};
}
