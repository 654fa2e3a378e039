/*
 * Runs a demo head-end in a fresh temporary directory. StartDemo creates the directory, serves the
 * demo devices on port 2009 and, if that fails, on a system-picked port. It then saves the
 * matching inventory there and starts the simulator thread last. Any failure returns null, and the
 * destroyed session removes the directory.
 */
#include "sim/DemoSession.h"

#include <cstdlib>
#include <filesystem>

#include "model/InventoryFile.h"

namespace {

// A null `error` means the caller does not want the text.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Serves the demo devices on `port` (0: the first device's system-picked
// port for all). False when a device could not be added.
bool Serve(DeviceSimulator& sim, std::vector<DemoDevice>& devices, std::uint16_t port, std::string* error) {
  // Clearing first lets the port-0 retry start from an empty simulator after a partial first
  // attempt.
  sim.RemoveAllDevices();
  for (auto& d : devices) d.port = port;
  for (DemoDevice& d : devices) {
    if (!d.served) continue;
    const SimDevicePtr served = sim.AddDevice(DemoSimConfig(d), error);
    if (!served) return false;
    // Only the first served device opens a picked port. Copying that port to every device,
    // including unserved ones, makes each later AddDevice reuse the same socket and keeps the
    // inventory consistent.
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
  // The error_code overload keeps a removal failure from throwing out of the destructor.
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

std::unique_ptr<DemoSession> StartDemo(std::string* error) {
  std::unique_ptr<DemoSession> session(new DemoSession);
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "solmaran-demo-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX of `pattern` in place, so `pattern` then names the
  // created directory.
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
  // The simulator is started only after the inventory is on disk. If Start fails, the session is
  // dropped and its directory is removed.
  if (!session->simulator_.Start(error)) return nullptr;
  return session;
}
