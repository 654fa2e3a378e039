// The link engine against simulated devices on loopback that answer every
// poll. Reported time is the link thread's CPU time per poll cycle (manual
// time), so "Time" reads directly as the engine's cost of one 5-second cycle.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "link/DeviceRouteIndex.h"
#include "link/LinkEngine.h"
#include "sim/DeviceSimulator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts what the engine reports; every simulated device sends an
// identification code with its poll reply, so each handled reply is counted.
class CountingSink : public LinkSink {
 public:
  std::atomic<std::uint64_t> replies{0}, offline{0}, online{0};
  void PageReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void TransferReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void RestartTick(const DevicePtr&, WindowToken) override {}
  void ConfigOperationEnded(const DevicePtr&, WindowToken, int) override {}
  void LivenessChanged(const DevicePtr&, bool isOnline) override { ++(isOnline ? online : offline); }
  void DeviceEvent(const DevicePtr&, std::string_view) override {}
  void VersionReceived(const DevicePtr&, std::uint32_t) override {}
  void IdentificationCode(const DevicePtr&, std::span<const std::uint8_t>) override { ++replies; }
  void ConfigSaved(const DevicePtr&) override {}
};

std::uint16_t FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
  socklen_t len = sizeof at;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len);
  ::close(fd);
  return ntohs(at.sin_port);
}

// 127.1.0.1, 127.1.0.2, ... skipping host parts 0 and 255.
std::uint32_t DeviceAddress(std::size_t i) {
  return 0x7F010000u + std::uint32_t(i / 254) * 256 + std::uint32_t(i % 254) + 1;
}

// Waits until `counter` reaches `target` or stops moving for half a second
// (replies were lost); true when the target was reached.
// Devices of type 0x1101 on DeviceAddress(0..count-1), all on `port`.
std::vector<DevicePtr> MakeDeviceNodes(std::size_t count, std::uint16_t port) {
  std::vector<DevicePtr> nodes;
  nodes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto node = std::make_shared<DeviceNode>();
    node->typeCode = 0x1101;
    node->ipAddress = DeviceAddress(i);
    node->port = port;
    nodes.push_back(node);
  }
  return nodes;
}

bool WaitForCount(const std::atomic<std::uint64_t>& counter, std::uint64_t target) {
  auto last = counter.load();
  auto lastChange = Clock::now();
  while (counter.load() < target) {
    const auto now = counter.load();
    if (now != last) {
      last = now;
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange > std::chrono::milliseconds(500)) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Arguments: device count; 1 for the engine's large receive buffer, 0 for
// the system's default; polls between reads during a poll pass (0: none).
void PollCycle(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  LinkEngineTuning tuning;
  if (state.range(1) == 0) tuning.receiveBufferBytes = 0;
  tuning.pollsBetweenReads = static_cast<std::size_t>(state.range(2));
  DeviceSimulator sim;
  const std::uint16_t port = FreeUdpPort();
  const auto nodes = MakeDeviceNodes(devices, port);
  for (const auto& node : nodes) {
    SimDeviceConfig c;
    c.name = "dev-" + std::to_string(node->id);
    c.typeCode = node->typeCode;
    c.address = node->ipAddress;
    c.port = port;
    c.identificationCode = {0x5A};
    std::string error;
    if (!sim.AddDevice(c, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::string error;
  if (!sim.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CountingSink sink;
  LinkEngine engine(sink, tuning);
  engine.AddDevices(nodes);
  if (!engine.Start()) {
    state.SkipWithError(engine.error().c_str());
    return;
  }
  // First cycle: every fresh device is reported offline at its first poll and
  // online at its answer; that is the start, not a fault.
  engine.Poll();
  WaitForCount(sink.replies, devices);
  const auto offlineAtStart = sink.offline.load();
  const auto onlineAfterStart = sink.online.load();

  const auto simReceivedBefore = sim.counters().datagramsReceived;
  std::uint64_t handled = sink.replies.load();
  std::uint64_t lost = 0;
  std::chrono::nanoseconds totalCpu{0};
  for (auto _ : state) {
    const auto before = engine.LinkThreadCpuTime();
    engine.Poll();
    WaitForCount(sink.replies, handled + devices);
    const auto now = sink.replies.load();
    lost += handled + devices - std::min(now, handled + devices);
    handled = now;
    const auto used = engine.LinkThreadCpuTime() - before;
    totalCpu += used;
    state.SetIterationTime(std::chrono::duration<double>(used).count());
  }
  const int receiveBuffer = engine.receiveBufferBytes();
  const auto simReceived = sim.counters().datagramsReceived - simReceivedBefore;
  engine.Stop();
  sim.Stop();

  const double cycles = double(state.iterations());
  const double cpuPerCycle = std::chrono::duration<double>(totalCpu).count() / cycles;
  state.counters["rcvbuf_KiB"] = receiveBuffer / 1024;
  state.counters["us_per_reply"] = cpuPerCycle / double(devices) * 1e6;
  state.counters["core_pct_at_5s"] = cpuPerCycle / 5.0 * 100.0;
  state.counters["online_after_start"] = double(onlineAfterStart);
  state.counters["lost_per_cycle"] = double(lost) / cycles;
  // Polls that never reached the simulator (its own socket overflowed).
  state.counters["sim_send_failures"] = double(sim.counters().sendFailures);
  state.counters["polls_lost_per_cycle"] = (cycles * double(devices) - double(simReceived)) / cycles;
  state.counters["offline_after_start"] = double(sink.offline.load() - offlineAtStart);
  state.counters["online_at_end"] =
      double(std::count_if(nodes.begin(), nodes.end(), [](const DevicePtr& d) { return d->isOnline(); }));
}

// Finding the device for a reply: one index look-up, whatever the list size.
void RouteLookup(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  DeviceRouteIndex index;
  for (const auto& node : MakeDeviceNodes(devices, 2009)) index.Add(node);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.Find(DeviceAddress(i), 2009, 0x1101));
    i = (i + 7919) % devices;
  }
}

// For comparison: the first match found by walking the list.
void RouteByListScan(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  const auto list = MakeDeviceNodes(devices, 2009);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint32_t address = DeviceAddress(i);
    auto it = std::find_if(list.begin(), list.end(), [&](const DevicePtr& d) {
      return d->ipAddress.load() == address && d->port.load() == 2009 && d->typeCode.load() == 0x1101;
    });
    benchmark::DoNotOptimize(it);
    i = (i + 7919) % devices;
  }
}

}  // namespace

BENCHMARK(PollCycle)
    ->ArgNames({"devices", "bigbuf", "reads_every"})
    ->Args({1000, 1, 64})
    ->Args({5000, 1, 64})
    ->Args({20000, 1, 64})
    // What each measure is worth at 20,000 devices.
    ->Args({20000, 0, 64})
    ->Args({20000, 1, 0})
    ->Args({20000, 0, 0})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RouteLookup)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000);
BENCHMARK(RouteByListScan)->Arg(1000)->Arg(20000);
