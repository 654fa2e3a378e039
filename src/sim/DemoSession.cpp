#include "sim/DemoSession.h"

#include <cstdlib>
#include <filesystem>

#include "model/InventoryFile.h"

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Identification codes and versions differ per device, so the information
// list shows something to tell them apart.
SimDeviceConfig SimConfigFor(const DemoDevice& d, std::size_t index) {
  SimDeviceConfig config;
  config.name = d.deviceName;
  config.typeCode = d.typeCode;
  config.address = d.ipAddress;
  config.port = d.port;
  constexpr std::uint8_t kMinors[] = {0x01, 0x05, 0x10, 0x21, 0x32};
  const auto n = std::uint8_t(index);
  config.version = {std::uint8_t(1 + n % 3), kMinors[n % 5], std::uint8_t(2 + n % 2), kMinors[(n + 2) % 5]};
  if (index % 4 == 0) config.identificationCode = {0x20, 0x24, n, 0x5A};
  return config;
}

// Serves the demo devices on `port` (0: the first device's system-picked
// port for all). False when a device could not be added.
bool Serve(DeviceSimulator& sim, std::vector<DemoDevice>& devices, std::uint16_t port, std::string* error) {
  sim.RemoveAllDevices();
  for (auto& d : devices) d.port = port;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    DemoDevice& d = devices[i];
    if (!d.served) continue;
    const SimDevicePtr served = sim.AddDevice(SimConfigFor(d, i), error);
    if (!served) return false;
    if (port == 0) {
      port = served->port();
      for (auto& other : devices) other.port = port;
    }
  }
  return true;
}

}  // namespace

DemoSession::~DemoSession() {
  simulator_.Stop();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

std::unique_ptr<DemoSession> StartDemo(std::string* error) {
  std::unique_ptr<DemoSession> session(new DemoSession);
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "solmaran-demo-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) {
    SetError(error, "cannot create the demo data directory");
    return nullptr;
  }
  session->dataDir_ = pattern;
  session->inventoryPath_ = (std::filesystem::path(pattern) / kInventoryFileName).string();

  session->devices_ = DemoHeadEndDevices(kDemoDevicePort);
  std::string serveError;
  if (!Serve(session->simulator_, session->devices_, kDemoDevicePort, &serveError) &&
      !Serve(session->simulator_, session->devices_, 0, &serveError)) {
    SetError(error, "cannot serve the demo devices: " + serveError);
    return nullptr;
  }

  Inventory inventory;
  BuildDemoInventory(inventory, session->devices_);
  std::string saveError;
  if (!SaveInventory(inventory, session->inventoryPath_, &saveError)) {
    SetError(error, "cannot write the demo inventory: " + saveError);
    return nullptr;
  }
  if (!session->simulator_.Start(error)) return nullptr;
  return session;
}
