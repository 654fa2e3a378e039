/*
 * A plain loopback UDP socket plays the manager. It sends a poll frame to each simulated address
 * in bursts of 256, then waits for one reply per poll before the next burst. The simulator
 * thread's CPU time across all measured passes is divided into per-reply and per-pass figures. A
 * missing reply marks the run as failed.
 */
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "link/LinkFrame.h"
#include "sim/DeviceSimulator.h"

// How much the simulator costs per poll reply, and that it keeps up with a
// poll pass over every device in bursts, at the sizes the link engine's
// benchmark uses.
namespace {

constexpr std::uint32_t kFirst = 0x7F020001;  // 127.2.0.1
constexpr int kBurst = 256;

class Manager {
 public:
  Manager() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A 4 MiB receive buffer holds a whole burst of replies that arrive while the loop is still
    // sending.
    const int size = 4 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and replies come back to whatever port it assigned.
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
  }
  ~Manager() { close(fd_); }
  void Send(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& frame) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    sendto(fd_, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  bool Receive() {
    pollfd p{fd_, POLLIN, 0};
    // Waits up to one second. A timeout or error counts as no reply, and any datagram received
    // counts regardless of sender.
    if (poll(&p, 1, 1000) <= 0) return false;
    std::uint8_t buffer[2048];
    return recv(fd_, buffer, sizeof buffer, 0) > 0;
  }

 private:
  int fd_ = -1;
};

void SimulatorPollPass(benchmark::State& state) {
  const int devices = int(state.range(0));
  DeviceSimulator sim;
  std::uint16_t port = 0;
  for (int i = 0; i < devices; ++i) {
    SimDeviceConfig c;
    c.typeCode = 0x4101;
    c.address = kFirst + std::uint32_t(i);
    // The first device asks for port 0, and each later device asks for the port the previous one
    // got, so all are meant to share one port on distinct addresses.
    c.port = port;
    const SimDevicePtr d = sim.AddDevice(c);
    if (!d) {
      state.SkipWithError("cannot add a device");
      return;
    }
    port = d->port();
  }
  sim.Start();
  Manager manager;
  const auto poll = BuildLinkFrame(0x4101, LinkFrame::kPoll, 1, 1, nullptr, 0);
  std::int64_t replies = 0;
  const auto cpuBefore = sim.threadCpuTime();
  for (auto _ : state) {
    // With 1000 devices, this makes bursts of 256, 256, 256 and 232.
    for (int i = 0; i < devices; i += kBurst) {
      const int end = std::min(devices, i + kBurst);
      for (int k = i; k < end; ++k) manager.Send(kFirst + std::uint32_t(k), port, poll);
      // Each true result adds one to the reply count.
      for (int k = i; k < end; ++k) replies += manager.Receive();
    }
  }
  const double cpu = std::chrono::duration<double>(sim.threadCpuTime() - cpuBefore).count();
  // Every pass must produce exactly one reply per device.
  if (replies != std::int64_t(state.iterations()) * devices) state.SkipWithError("a device did not answer");
  state.SetItemsProcessed(replies);
  state.counters["sim_cpu_us_per_reply"] = replies ? cpu * 1e6 / double(replies) : 0.0;
  state.counters["sim_cpu_ms_per_pass"] = cpu * 1e3 / double(state.iterations());
}

}  // namespace

// Real time is used because the work being measured happens in the simulator's thread, not in the
// benchmark thread.
BENCHMARK(SimulatorPollPass)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
