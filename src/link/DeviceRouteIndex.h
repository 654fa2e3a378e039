#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/DeviceNode.h"

// The link engine's view of the device list: devices in list order, and an
// index from (address, port, type code) to the devices that carry them, so a
// reply finds its device without scanning the list. When several devices
// share a key, the first in list order answers.
class DeviceRouteIndex {
 public:
  // Appends at the end of the list; a device already present is ignored.
  bool Add(const DevicePtr& device);
  bool Remove(const DevicePtr& device);
  // Re-reads address, port and type code after an edit; the device keeps its
  // place in the list.
  void Rekey(const DevicePtr& device);
  void Clear();

  DevicePtr Find(std::uint32_t ipAddress, std::uint16_t port, std::uint16_t typeCode) const;
  bool Contains(const DeviceNode& device) const { return entries_.count(device.id) != 0; }
  std::size_t size() const { return entries_.size(); }
  // Devices in list order.
  std::vector<DevicePtr> List() const;

 private:
  using Key = std::uint64_t;
  static Key KeyOf(std::uint32_t ipAddress, std::uint16_t port, std::uint16_t typeCode) {
    return (Key{ipAddress} << 32) | (Key{port} << 16) | typeCode;
  }
  static Key KeyOf(const DeviceNode& d) { return KeyOf(d.ipAddress.load(), d.port.load(), d.typeCode.load()); }
  struct Entry {
    DevicePtr device;
    std::uint64_t position = 0;  // grows with every addition: list order
    Key key = 0;
  };
  void Link(const Entry& entry);
  void Unlink(const Entry& entry);

  std::unordered_map<DeviceId, Entry> entries_;
  std::map<std::uint64_t, DevicePtr> list_;  // position -> device
  // Each bucket sorted by position.
  std::unordered_map<Key, std::vector<std::pair<std::uint64_t, DevicePtr>>> byKey_;
  std::uint64_t nextPosition_ = 0;
};
