// One `serve` process's link thread at head-end scale: the monitoring
// service (its sink, metrics and event lines included) over simulated devices
// on loopback that answer every poll. "Time" is the link thread's CPU time
// per poll cycle (manual time); core_pct_at_5s is that cost at the 5-second
// period. 20,000 and 100,000 devices run in the same process, one after the
// other, so the two figures compare on one machine in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "model/InventoryFile.h"
#include "serve/MonitoringService.h"
#include "sim/DeviceSimulator.h"

namespace {

using Clock = std::chrono::steady_clock;

// 127.3.0.1, 127.3.0.2, ... skipping host parts 0 and 255.
std::uint32_t DeviceAddress(std::size_t i) {
  return 0x7F030000u + std::uint32_t(i / 254) * 256 + std::uint32_t(i % 254) + 1;
}

// "Device is offline" events counted so far.
double OfflineEvents(MonitoringService& service) {
  for (const auto& family : service.metrics().registry()->Collect())
    if (family.name == "solmaran_device_events_total")
      for (const auto& metric : family.metric)
        for (const auto& label : metric.label)
          if (label.name == "text" && label.value == LinkEventText::kOffline) return metric.counter.value;
  return 0;
}

// The system's count of UDP datagrams dropped for want of receive buffer
// (simulator's and engine's sockets alike); -1 when it cannot be read.
double UdpReceiveBufferErrors() {
  std::FILE* f = std::fopen("/proc/net/snmp", "r");
  if (!f) return -1;
  char header[512], values[512];
  double found = -1;
  while (std::fgets(header, sizeof header, f) && std::fgets(values, sizeof values, f)) {
    if (std::strncmp(header, "Udp:", 4) != 0) continue;
    // Find the column named RcvbufErrors and read the same column of values.
    int column = 0, wanted = -1;
    for (char* t = std::strtok(header, " \n"); t; t = std::strtok(nullptr, " \n"), ++column)
      if (std::strcmp(t, "RcvbufErrors") == 0) wanted = column;
    column = 0;
    for (char* t = std::strtok(values, " \n"); t; t = std::strtok(nullptr, " \n"), ++column)
      if (column == wanted) found = std::atof(t);
    break;
  }
  std::fclose(f);
  return found;
}

// Waits until the engine has received `target` replies or they stop coming
// for half a second.
void WaitForReplies(LinkEngine& engine, std::uint64_t target) {
  auto last = engine.counters().repliesReceived;
  auto lastChange = Clock::now();
  while (last < target && Clock::now() - lastChange < std::chrono::milliseconds(500)) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (const auto now = engine.counters().repliesReceived; now != last) {
      last = now;
      lastChange = Clock::now();
    }
  }
}

void ServePollCycle(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  DeviceSimulator sim;
  Inventory inventory;
  const auto node = inventory.AddNode("Bench").first;
  std::uint16_t port = 0;
  for (std::size_t i = 0; i < count; ++i) {
    SimDeviceConfig c;
    c.typeCode = 0x4101;
    c.address = DeviceAddress(i);
    c.port = port;
    c.identificationCode = {0x5A};
    std::string error;
    const SimDevicePtr d = sim.AddDevice(c, &error);
    if (!d) {
      state.SkipWithError(error.c_str());
      return;
    }
    port = d->port();
    inventory.AddDevice(node, {"dev-" + std::to_string(i), 0x4101, c.address, port}, nullptr);
  }
  const std::string path = "/tmp/solmaran-serve-bench-" + std::to_string(::getpid()) + ".db";
  std::string error;
  if (!SaveInventory(inventory, path, &error) || !sim.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ServeOptions options;
  options.inventoryPath = path;
  options.listenPort = 0;
  MonitoringService service(options);
  if (!service.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  LinkEngine& engine = service.engine();
  // The first cycle brings every device online (and asks each for its
  // versions); the cycles measured are the steady state.
  engine.Poll();
  WaitForReplies(engine, 2 * count);
  const double offlineAtStart = OfflineEvents(service);
  const double dropsAtStart = UdpReceiveBufferErrors();
  std::uint64_t lost = 0;
  std::chrono::nanoseconds totalCpu{0};
  for (auto _ : state) {
    const auto before = engine.LinkThreadCpuTime();
    const auto received = engine.counters().repliesReceived;
    engine.Poll();
    WaitForReplies(engine, received + count);
    lost += received + count - std::min(engine.counters().repliesReceived, received + count);
    const auto used = engine.LinkThreadCpuTime() - before;
    totalCpu += used;
    state.SetIterationTime(std::chrono::duration<double>(used).count());
  }
  const auto online = std::count_if(service.devices().begin(), service.devices().end(),
                                    [](const DevicePtr& d) { return d->isOnline(); });
  const double cyclePass = std::chrono::duration<double>(engine.counters().lastPollPass).count();
  const double offlineAfter = OfflineEvents(service);
  const double dropsAfter = UdpReceiveBufferErrors();
  service.Stop();
  sim.Stop();
  std::remove(path.c_str());

  const double cpuPerCycle = std::chrono::duration<double>(totalCpu).count() / double(state.iterations());
  state.counters["core_pct_at_5s"] = cpuPerCycle / 5.0 * 100.0;
  state.counters["us_per_device"] = cpuPerCycle / double(count) * 1e6;
  state.counters["lost_per_cycle"] = double(lost) / double(state.iterations());
  state.counters["online_at_end"] = double(online);
  state.counters["offline_while_measured"] = offlineAfter - offlineAtStart;
  state.counters["poll_pass_s"] = cyclePass;
  state.counters["udp_drops_while_measured"] = dropsAfter - dropsAtStart;
}

}  // namespace

BENCHMARK(ServePollCycle)
    ->ArgName("devices")
    ->Arg(20000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
