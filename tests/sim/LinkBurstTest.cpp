// The link engine against thousands of simulated devices with a small
// receive buffer: bursts of replies (a first poll pass, the version requests
// of every device coming online) must be paced to fit it, or answers are
// lost and answering devices reported offline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/LinkEngine.h"
#include "link/LinkFrame.h"
#include "sim/DeviceSimulator.h"

namespace {

class CountingSink : public LinkSink {
 public:
  void PageReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void TransferReply(const DevicePtr&, WindowToken, std::span<const std::uint8_t>) override {}
  void RestartTick(const DevicePtr&, WindowToken) override {}
  void ConfigOperationEnded(const DevicePtr&, WindowToken, int) override {}
  void LivenessChanged(const DevicePtr&, bool online) override { (online ? online_ : offline_).fetch_add(1); }
  void DeviceEvent(const DevicePtr&, std::string_view) override {}
  void VersionReceived(const DevicePtr&, std::uint32_t) override { versions_.fetch_add(1); }
  void IdentificationCode(const DevicePtr&, std::span<const std::uint8_t>) override {}
  void ConfigSaved(const DevicePtr&) override {}

  std::atomic<int> online_{0}, offline_{0}, versions_{0};
};

bool WaitFor(const std::atomic<int>& value, int target) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (value.load() < target && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return value.load() >= target;
}

TEST(LinkBurst, RepliesToThousandsOfDevicesFitASmallReceiveBuffer) {
  constexpr int kDevices = 3000;
  DeviceSimulator sim;
  std::vector<DevicePtr> devices;
  std::uint16_t port = 0;
  for (int i = 0; i < kDevices; ++i) {
    SimDeviceConfig c;
    c.typeCode = 0x4101;
    c.address = 0x7F040000u + std::uint32_t(i / 250) * 256 + std::uint32_t(i % 250) + 1;
    c.port = port;
    std::string error;
    const SimDevicePtr d = sim.AddDevice(c, &error);
    ASSERT_TRUE(d) << error;
    port = d->port();
    auto node = std::make_shared<DeviceNode>();
    node->typeCode = c.typeCode;
    node->ipAddress = c.address;
    node->port = port;
    devices.push_back(node);
  }
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  CountingSink sink;
  // About 512 KB granted: room for some hundreds of replies, not thousands.
  LinkEngine engine(sink, {.receiveBufferBytes = 256 * 1024});
  ASSERT_TRUE(engine.Start()) << engine.error();
  engine.AddDevices(devices);

  // The first pass: every device answers its first poll.
  engine.Poll();
  ASSERT_TRUE(WaitFor(sink.online_, kDevices)) << sink.online_.load() << " of " << kDevices << " came online";
  // Every device asked for its versions at once: one send pass.
  for (const auto& d : devices)
    ASSERT_EQ(engine.SendDeviceCommand(d, LinkFrame::kVersion, 1, 1, nullptr, 0), SendResult::kQueued);
  EXPECT_TRUE(WaitFor(sink.versions_, kDevices)) << sink.versions_.load() << " of " << kDevices << " versions";
  engine.Stop();
  sim.Stop();
}

}  // namespace
