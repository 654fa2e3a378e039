#pragma once
#include <cstddef>
#include <vector>

#include "model/Inventory.h"
#include "serve/ServeMetrics.h"
#include "serve/ShardSlice.h"

struct ServedChange {
  std::size_t kept = 0;        // unchanged, state kept
  std::size_t relabelled = 0;  // same address, port and type under a new name or node, state kept
  std::size_t added = 0;
  std::size_t removed = 0;
  bool any() const { return relabelled || added || removed; }
};

// The devices one service polls: its shard of the inventory file. Each new
// reading of the file is applied as a change, so a device that is still
// there keeps its state (liveness, versions) and only what changed is added
// to or removed from the link engine and the metrics.
class ServedDevices {
 public:
  ServedDevices(ShardSlice slice, InventoryListener& engine, ServeMetrics& metrics)
      : slice_(slice), engine_(engine), metrics_(metrics) {}

  // Serves the slice of `fresh`'s devices. A device is the same device when
  // node, name, type, address and port are all equal; failing that, one with
  // the same address, port and type is the same device renamed.
  ServedChange Apply(const Inventory& fresh);
  const std::vector<DevicePtr>& devices() const { return devices_; }

 private:
  const ShardSlice slice_;
  InventoryListener& engine_;
  ServeMetrics& metrics_;
  std::vector<DevicePtr> devices_;
};
