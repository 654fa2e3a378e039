#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sim/DeviceSimulator.h"
#include "sim/DemoHeadEnd.h"

// A running demo head-end: the simulator serving the demo devices and a fresh
// temporary data directory whose default inventory file holds them. Nothing
// of the operator's own installation is read or written. Dropping the session
// stops the simulator and removes the directory.
class DemoSession {
 public:
  ~DemoSession();
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  const std::string& dataDir() const { return dataDir_; }
  // The demo inventory: the default inventory file of dataDir().
  const std::string& inventoryPath() const { return inventoryPath_; }
  const std::vector<DemoDevice>& devices() const { return devices_; }
  DeviceSimulator& simulator() { return simulator_; }

 private:
  friend std::unique_ptr<DemoSession> StartDemo(std::string* error);
  DemoSession() = default;

  std::string dataDir_;
  std::string inventoryPath_;
  std::vector<DemoDevice> devices_;
  DeviceSimulator simulator_;
};

// Creates the data directory, writes the demo inventory and starts the
// simulator. The demo devices listen on port 2009; when that is taken (a
// second demo runs), on a port the system picks. Null, with `error` set, on
// failure.
std::unique_ptr<DemoSession> StartDemo(std::string* error = nullptr);
