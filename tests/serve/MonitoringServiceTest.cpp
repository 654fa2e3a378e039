/*
 * Runs the monitoring service end to end against simulated devices on loopback. The fixture writes
 * an inventory file, starts the simulator and then the service, runs the service loop on a thread,
 * and reads metrics over HTTP and events from a log file. Tests wait by scraping until a condition
 * holds, so timing on the polling thread only bounds how long they take. TearDown signals the
 * eventfd to end Run and joins before the service is destroyed. The tests cover device up/down
 * with event counts, rejected datagrams by reason, and inventory edits picked up while running.
 */
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "HttpGet.h"
#include "TestSupport.h"
#include "link/LinkFrame.h"
#include "model/InventoryFile.h"
#include "model/Ipv4Address.h"
#include "serve/MonitoringService.h"
#include "sim/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;

// The service on a thread, polling simulated devices every 100 ms, with its
// endpoint on a port the system picks.
class ServeFixture : public ::testing::Test {
 protected:
  struct Device {
    const char* name;
    std::uint32_t address;
  };

  // stopFd_ is made by a member initializer; a failed eventfd gives -1 and stops the test here.
  void SetUp() override { ASSERT_GE(stopFd_, 0); }

  void TearDown() override {
    // Only a started thread is signalled: writing 1 to the eventfd wakes Run, and the join comes
    // before service_ is reset so the loop never runs on a destroyed service.
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] auto n = ::write(stopFd_, &one, sizeof one);
      thread_.join();
    }
    service_.reset();
    ::close(stopFd_);
  }

  SimDevicePtr Simulate(const char* name, std::uint32_t address) {
    SimDeviceConfig c;
    c.name = name;
    // WriteInventory writes the same type code into the inventory entries.
    c.typeCode = 0x4101;
    c.address = address;
    // The tests expect these bytes to show as identification_code="1234" in the metrics.
    c.identificationCode = {0x34, 0x12};
    std::string error;
    auto device = sim_.AddDevice(c, &error);
    EXPECT_TRUE(device) << error;
    return device;
  }

  // Writes the inventory with the given devices (all under node "Lab").
  void WriteInventory(const std::vector<std::pair<std::string, SimDevicePtr>>& devices) {
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    // Each entry takes the simulated device's own address and port, so the service polls the
    // simulator.
    for (const auto& [name, d] : devices) inventory.AddDevice(node, {name, 0x4101, d->address(), d->port()}, nullptr);
    std::string error;
    ASSERT_TRUE(SaveInventory(inventory, inventoryPath_, &error)) << error;
  }

  void StartService() {
    std::string error;
    // The simulator starts before the service so the first poll pass finds devices answering.
    ASSERT_TRUE(sim_.Start(&error)) << error;
    ServeOptions options;
    options.inventoryPath = inventoryPath_;
    // Port 0 lets the system pick; the real port is read back from listeningPorts.
    options.listenPort = 0;
    options.eventsPath = eventsPath_;
    options.pollPeriod = 100ms;
    // A 50 ms watch period lets inventory edits be picked up within a few scrapes.
    options.watchPeriod = 50ms;
    service_ = std::make_unique<MonitoringService>(options);
    ASSERT_TRUE(service_->Start(&error)) << error;
    ASSERT_FALSE(service_->listeningPorts().empty());
    port_ = service_->listeningPorts().front();
    thread_ = std::thread([this] { service_->Run(stopFd_); });
  }

  std::string Scrape() const { return HttpGet(port_); }

  // Scrapes until `check` holds or 5 seconds pass; the last scrape.
  std::string ScrapeUntil(const std::function<bool(const std::string&)>& check) const {
    std::string metrics;
    // The first scrape happens at once. If check never holds, the last scrape is still returned so
    // the assertions that follow can print it.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms))
      if (check(metrics = Scrape())) break;
    return metrics;
  }

  // Labels must be in the exposed order, since SampleValue matches the series text exactly.
  static std::string Up(const std::string& device, const std::string& address) {
    return "solmaran_device_up{address=\"" + address + "\",device=\"" + device +
           "\",node=\"Lab\",type=\"ASI QAM Modulator\"}";
  }
  static std::string Address(const SimDevicePtr& d) {
    return FormatIpv4(d->address()) + ":" + std::to_string(d->port());
  }

  std::vector<std::string> EventLines() const {
    std::ifstream in(eventsPath_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir_;
  // dir_ is declared first so it exists when these paths are initialized from it.
  std::string inventoryPath_ = dir_.File("devinfo.db");
  std::string eventsPath_ = dir_.File("events.jsonl");
  DeviceSimulator sim_;
  std::unique_ptr<MonitoringService> service_;
  std::thread thread_;
  int stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  int port_ = 0;
};

TEST_F(ServeFixture, SilentDeviceShowsUpZeroAndOneOfflineEvent) {
  const auto qam = Simulate("qam", 0x7F003101);
  const auto mux = Simulate("mux", 0x7F003102);
  WriteInventory({{"QAM 1", qam}, {"QAM 2", mux}});
  StartService();
  const std::string qamUp = Up("QAM 1", Address(qam)), muxUp = Up("QAM 2", Address(mux));
  // Both devices must answer before one is silenced; otherwise the offline check could pass on a
  // device that never came up.
  auto metrics = ScrapeUntil([&](const std::string& m) { return SampleValue(m, qamUp) == 1 && SampleValue(m, muxUp) == 1; });
  ASSERT_EQ(SampleValue(metrics, qamUp), 1) << metrics;
  ASSERT_EQ(SampleValue(metrics, muxUp), 1) << metrics;
  // The device's identification code, as the information list writes it, and its versions once asked.
  metrics = ScrapeUntil([](const std::string& m) { return m.find("software_version=\"\"") == std::string::npos; });
  EXPECT_NE(metrics.find("identification_code=\"1234\""), std::string::npos) << metrics;
  EXPECT_EQ(metrics.find("software_version=\"\""), std::string::npos) << metrics;
  EXPECT_GT(SampleValue(metrics, "solmaran_replies_received_total"), 0);

  qam->SetSilent(true);
  metrics = ScrapeUntil([&](const std::string& m) { return SampleValue(m, qamUp) == 0; });
  EXPECT_EQ(SampleValue(metrics, qamUp), 0) << metrics;
  EXPECT_EQ(SampleValue(metrics, muxUp), 1);
  EXPECT_EQ(SampleValue(metrics, "solmaran_device_events_total{text=\"Device is offline\"}"), 1) << metrics;
  // A few more passes: the offline event is not repeated.
  std::this_thread::sleep_for(500ms);
  // After about five 100 ms passes there is one offline event, for QAM 1 only, and one online
  // event per device from start-up.
  int offline = 0, online = 0;
  for (const auto& line : EventLines()) {
    if (line.find("\"text\":\"Device is offline\"") != std::string::npos) {
      ++offline;
      EXPECT_NE(line.find("\"node\":\"Lab\",\"device\":\"QAM 1\",\"address\":\"" + Address(qam) + "\""),
                std::string::npos)
          << line;
    }
    online += line.find("\"text\":\"Device is online\"") != std::string::npos;
  }
  EXPECT_EQ(offline, 1);
  EXPECT_EQ(online, 2);
}

TEST_F(ServeFixture, CountsRejectedDatagramsByReason) {
  const auto qam = Simulate("qam", 0x7F003111);
  WriteInventory({{"QAM 1", qam}});
  StartService();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(service_->engine().localPort());
  auto badCrc = BuildLinkFrame(0x4101, LinkFrame::kPoll, 1, 1, nullptr, 0);
  // Flipping the last byte makes the frame fail its CRC, as the crc reason count expects.
  badCrc.back() ^= 0xFF;
  auto stranger = BuildLinkFrame(0x4101, LinkFrame::kPoll, 1, 1, nullptr, 0);  // not from an inventory address
  for (const auto* frame : {&badCrc, &stranger, &stranger})
    ::sendto(fd, frame->data(), frame->size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  // The stranger frame is sent twice from the test's own socket, whose address is not in the
  // inventory, so unknown_device reaches 2.
  const std::string crc = "solmaran_replies_rejected_total{reason=\"crc\"}";
  const std::string unknown = "solmaran_replies_rejected_total{reason=\"unknown_device\"}";
  // The datagrams may be handled before the service's first poll pass ends.
  const auto metrics = ScrapeUntil([&](const std::string& m) {
    return SampleValue(m, unknown) == 2 && SampleValue(m, "solmaran_poll_passes_total") >= 1;
  });
  EXPECT_EQ(SampleValue(metrics, crc), 1) << metrics;
  EXPECT_EQ(SampleValue(metrics, unknown), 2) << metrics;
  EXPECT_GE(SampleValue(metrics, "solmaran_poll_passes_total"), 1);
  // These checks only confirm the series are exposed; -1 would mean a series is missing.
  EXPECT_GE(SampleValue(metrics, "solmaran_link_thread_cpu_seconds_total"), 0);
  EXPECT_GE(SampleValue(metrics, "solmaran_poll_pass_duration_seconds"), 0);
  EXPECT_EQ(SampleValue(metrics, "solmaran_served_devices"), 1);
}

TEST_F(ServeFixture, InventoryEditIsPickedUpAndKeepsState) {
  const auto a = Simulate("a", 0x7F003121);
  const auto b = Simulate("b", 0x7F003122);
  const auto c = Simulate("c", 0x7F003123);
  WriteInventory({{"A", a}, {"B", b}});
  StartService();
  ScrapeUntil([&](const std::string& m) { return SampleValue(m, Up("B", Address(b))) == 1; });
  // A's DevicePtr is kept to show that the edit reuses the same device object.
  const DevicePtr aBefore = service_->devices().front();
  // The desktop renames A, deletes B and adds C, then saves.
  c->SetSilent(true);
  WriteInventory({{"A renamed", a}, {"C", c}});
  const auto metrics = ScrapeUntil([&](const std::string& m) { return SampleValue(m, Up("C", Address(c))) == 0; });
  EXPECT_EQ(SampleValue(metrics, Up("C", Address(c))), 0) << metrics;
  EXPECT_EQ(SampleValue(metrics, Up("A renamed", Address(a))), 1) << "the renamed device kept its state\n" << metrics;
  // SampleValue gives -1 when the series is no longer exposed at all.
  EXPECT_EQ(SampleValue(metrics, Up("A", Address(a))), -1) << "its old series is gone";
  EXPECT_EQ(SampleValue(metrics, Up("B", Address(b))), -1) << "the removed device's series is gone";
  ASSERT_EQ(service_->devices().size(), 2u);
  EXPECT_EQ(service_->devices().front(), aBefore);
  // The removed device is not reported offline, and the kept one saw no new online event.
  std::this_thread::sleep_for(300ms);
  // A's online events are counted by address, which survives the rename; a count of one means the
  // rename did not restart A.
  int aOnline = 0;
  for (const auto& line : EventLines()) {
    if (line.find("\"device\":\"B\"") != std::string::npos) {
      EXPECT_EQ(line.find("Device is offline"), std::string::npos) << line;
    }
    aOnline += line.find("Device is online") != std::string::npos && line.find(Address(a)) != std::string::npos;
  }
  EXPECT_EQ(aOnline, 1);
}

}  // namespace
