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
  // These are atomic because the engine's callbacks increment them while the benchmark thread
  // reads them in WaitForCount.
  std::atomic<std::uint64_t> replies{0}, offline{0}, online{0};
  void PageReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void TransferReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void RestartTick(const DevicePtr&, WindowToken) override {}
  void ConfigOperationEnded(const DevicePtr&, WindowToken, int) override {}
  // Each report of a liveness change increments exactly one of the two counters, chosen by
  // isOnline.
  void LivenessChanged(const DevicePtr&, bool isOnline) override { ++(isOnline ? online : offline); }
  void DeviceEvent(const DevicePtr&, std::string_view) override {}
  void VersionReceived(const DevicePtr&, std::uint32_t) override {}
  void IdentificationCode(const DevicePtr&, std::span<const std::uint8_t>) override { ++replies; }
  void ConfigSaved(const DevicePtr&) override {}
};

// Binds port 0 on loopback and reads back the port the kernel assigned. The socket is closed
// before returning, so the port is only likely to stay free. Every simulated device then shares
// it.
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

// Sleeps in 200 µs steps until the counter reaches the target. Overshooting still counts as
// success, and passing the deadline first returns false.
bool WaitForCount(const std::atomic<std::uint64_t>& counter, std::uint64_t target, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (counter.load() < target) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void PollCycle(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  DeviceSimulator sim;
  const std::uint16_t port = FreeUdpPort();
  std::vector<DevicePtr> nodes;
  nodes.reserve(devices);
  // Each simulated device and its engine-side node carry the same type code, address and port, so
  // a reply from one is matched to the other.
  for (std::size_t i = 0; i < devices; ++i) {
    SimDeviceConfig c;
    c.name = "dev-" + std::to_string(i);
    c.typeCode = 0x1101;
    c.address = DeviceAddress(i);
    c.port = port;
    c.identificationCode = {0x5A};
    std::string error;
    if (!sim.AddDevice(c, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto node = std::make_shared<DeviceNode>();
    node->typeCode = c.typeCode;
    node->ipAddress = c.address;
    node->port = port;
    nodes.push_back(node);
  }
  std::string error;
  if (!sim.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CountingSink sink;
  LinkEngine engine(sink);
  engine.AddDevices(nodes);
  if (!engine.Start()) {
    state.SkipWithError(engine.error().c_str());
    return;
  }
  // First cycle: every fresh device is reported offline at its first poll and
  // online at its answer; that is the start, not a fault.
  engine.Poll();
  // If any device is still offline after 30 s, the simulator's received, sent and rejected counts
  // go to stderr before the run is skipped.
  if (!WaitForCount(sink.online, devices, std::chrono::seconds(30))) {
    const auto c = sim.counters();
    std::uint64_t sent = 0;
    for (const auto& d : sim.devices()) sent += d->counters().repliesSent;
    std::fprintf(stderr, "online %llu of %zu; simulator received %llu, sent %llu replies, rejected %llu\n",
                 (unsigned long long)sink.online.load(), devices, (unsigned long long)c.datagramsReceived,
                 (unsigned long long)sent, (unsigned long long)c.datagramsRejected);
    state.SkipWithError("not every device came online");
    return;
  }
  // The result is ignored because the baseline below is taken from the count actually reached.
  WaitForCount(sink.replies, devices, std::chrono::seconds(5));
  // Offline reports from the first cycle are excluded from offline_after_start by subtracting
  // this.
  const auto offlineAtStart = sink.offline.load();

  // The target starts from the replies already seen, and each measured cycle raises it by one per
  // device.
  std::uint64_t expected = sink.replies.load();
  std::uint64_t lostCycles = 0;
  std::chrono::nanoseconds totalCpu{0};
  for (auto _ : state) {
    const auto before = engine.LinkThreadCpuTime();
    engine.Poll();
    expected += devices;
    // On a timeout, the cycle counts as lost and the target resets to the actual count. Without
    // the reset, one lost reply would make every later wait time out.
    if (!WaitForCount(sink.replies, expected, std::chrono::seconds(10))) {
      ++lostCycles;
      expected = sink.replies.load();
    }
    // The iteration time is the link thread's CPU delta, not wall time, so waiting for replies
    // does not count.
    const auto used = engine.LinkThreadCpuTime() - before;
    totalCpu += used;
    state.SetIterationTime(std::chrono::duration<double>(used).count());
  }
  engine.Stop();
  sim.Stop();

  const double cycles = double(state.iterations());
  const double cpuPerCycle = std::chrono::duration<double>(totalCpu).count() / cycles;
  // For example, 20 ms of CPU per cycle over 20,000 devices gives 1 µs per reply.
  state.counters["cpu_us_per_reply"] = cpuPerCycle / double(devices) * 1e6;
  // 20 ms per cycle against the 5-second period is 0.4 % of one core.
  state.counters["core_pct_at_5s"] = cpuPerCycle / 5.0 * 100.0;
  state.counters["offline_after_start"] = double(sink.offline.load() - offlineAtStart);
  state.counters["online_at_end"] = double(std::count_if(nodes.begin(), nodes.end(),
                                                         [](const DevicePtr& d) { return d->isOnline(); }));
  state.counters["cycles_with_lost_replies"] = double(lostCycles);
  state.counters["sim_rejected"] = double(sim.counters().datagramsRejected);
}

// Finding the device for a reply: one index look-up, whatever the list size.
void RouteLookup(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  DeviceRouteIndex index;
  for (std::size_t i = 0; i < devices; ++i) {
    auto node = std::make_shared<DeviceNode>();
    node->typeCode = 0x1101;
    node->ipAddress = DeviceAddress(i);
    node->port = 2009;
    index.Add(node);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    // A stride of 7919 modulo the device count scatters the look-ups over the index instead of
    // following insertion order, and i stays below the device count.
    benchmark::DoNotOptimize(index.Find(DeviceAddress(i), 2009, 0x1101));
    i = (i + 7919) % devices;
  }
}

}  // namespace

// Runs exactly ten measured cycles per size, because each one is a full poll of thousands of
// devices.
BENCHMARK(PollCycle)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RouteLookup)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000);
