#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/DeviceNode.h"
#include "model/DeviceRecord.h"

// A top-level tree item. In the file it lives in its devices' node names and,
// while it has none, in a node-only record (see InventoryRecord).
struct FrequencyNode {
  std::string name;
  std::vector<DevicePtr> devices;  // children in tree order
};
using FrequencyNodePtr = std::shared_ptr<FrequencyNode>;

// Told about every change to the device list, in the order it happens. The
// link engine keeps its own view of the list this way.
class InventoryListener {
 public:
  virtual ~InventoryListener() = default;
  virtual void DeviceAdded(const DevicePtr& device) = 0;
  virtual void DeviceRemoved(const DevicePtr& device) = 0;
  // Address, port or type code may have changed.
  virtual void DeviceChanged(const DevicePtr& device) = 0;
};

// Receives the texts of IP-conflict warnings ("%s %s,\nName:%s").
using WarningSink = std::function<void(const std::string& text)>;

struct DeviceFields {
  std::string deviceName;
  std::uint16_t typeCode = 0;
  std::uint32_t ipAddress = 0;
  std::uint16_t port = 0;
};

// One record of the inventory file, in file order:
//  - a device of the list (`device` set);
//  - a node-only record (`node` set, `device` null): a node with no device;
//  - a record the tree does not show, such as a device of a type this
//    installation does not know or one without a node name (neither set).
// `asRead` holds the bytes the record was read from. While it is set a save
// writes them back unchanged, so a file from a newer installation, or bytes
// this program would not write itself, survive an edit of something else; an
// edit of the record clears it. Records the tree does not show always have it.
struct InventoryRecord {
  DevicePtr device;
  FrequencyNodePtr node;
  std::optional<DeviceRecord::Bytes> asRead;
};

// The operator's inventory: frequency nodes in tree order and the device list
// in order of addition (what is polled and what is written to the file).
class Inventory {
 public:
  const std::vector<FrequencyNodePtr>& nodes() const { return nodes_; }
  const std::vector<DevicePtr>& devices() const { return devices_; }

  void AddListener(InventoryListener* listener);
  void RemoveListener(InventoryListener* listener);

  // First top-level item with exactly that text.
  FrequencyNodePtr FindNode(std::string_view name) const;
  // Appends a node unless one with exactly that text exists; returns the node
  // with that name either way and whether it was created.
  std::pair<FrequencyNodePtr, bool> AddNode(const std::string& name);
  // The node that holds `device` in the tree.
  FrequencyNodePtr NodeOf(const DevicePtr& device) const;

  // Adds a device as the last child of `parent`. Nothing is added (null) when
  // the type code is not in the catalogue. Every other device with the same
  // address is reported to `warn` first; the device is added all the same.
  DevicePtr AddDevice(const FrequencyNodePtr& parent, const DeviceFields& fields, const WarningSink& warn);
  // The file path: the parent is the first node with that name; none, nothing added.
  DevicePtr AddDevice(std::string_view nodeName, const DeviceFields& fields, const WarningSink& warn);
  // The file path for a record read from a file: as AddDevice, and the
  // device's record keeps the bytes it was read from.
  DevicePtr AddDeviceAsRead(const FrequencyNodePtr& parent, const DeviceFields& fields,
                            const DeviceRecord::Bytes& asRead, const WarningSink& warn);
  // A node-only record read from a file; it stays the node's until the node
  // is removed.
  void KeepNodeRecord(const FrequencyNodePtr& node, const DeviceRecord::Bytes& asRead);
  // A record the tree does not show; written back as read on every save.
  void KeepRecord(const DeviceRecord::Bytes& asRead);
  // Room for `count` records, so reading a large file does not keep moving them.
  void ReserveRecords(std::size_t count) { records_.reserve(count); }
  // A final part of a file shorter than a record; written back last.
  void KeepTrailingBytes(std::string bytes) { trailingBytes_ = std::move(bytes); }

  // Every record in file order (what a save writes, nodes that have no record
  // yet and the trailing bytes aside).
  const std::vector<InventoryRecord>& records() const { return records_; }
  const std::string& trailingBytes() const { return trailingBytes_; }

  // Stores new fields, warning about every other device with the new address.
  // False (nothing changed) when the type code is not in the catalogue.
  bool EditDevice(const DevicePtr& device, const DeviceFields& fields, const WarningSink& warn);
  // Renames the node and the node name of each of its devices.
  void RenameNode(const FrequencyNodePtr& node, const std::string& name);

  // Removes the device from the list and the tree.
  bool RemoveDevice(const DevicePtr& device);
  // A node can be removed only while it has no devices.
  bool RemoveNode(const FrequencyNodePtr& node);
  // Removes every device (each as a removal), every node and every record kept
  // from a file.
  void Clear();

  DevicePtr FindDeviceById(DeviceId id) const;
  // Every device whose name is exactly `name`, in list order.
  std::vector<DevicePtr> FindDevicesByName(std::string_view name) const;

  // The warning text for a new device named `newName` whose address is also
  // used by `other`.
  static std::string IpConflictText(const std::string& newName, const std::string& otherName);

 private:
  void WarnConflicts(std::uint32_t ip, const std::string& newName, const DeviceNode* self, const WarningSink& warn) const;
  void IndexAddress(const DevicePtr& d);
  void UnindexAddress(const DevicePtr& d);
  void ForgetBytesAsRead(const DevicePtr& device);

  std::vector<FrequencyNodePtr> nodes_;
  std::vector<DevicePtr> devices_;
  std::unordered_map<std::string, FrequencyNodePtr> firstNodeByName_;
  // Lookups by id come from every engine report, so they must not scan the list.
  std::unordered_map<DeviceId, DevicePtr> byId_;
  // Devices by address, each bucket in list order, so conflict warnings do not
  // scan the whole list.
  std::unordered_map<std::uint32_t, std::vector<DeviceNode*>> byAddress_;
  std::vector<InventoryListener*> listeners_;
  std::vector<InventoryRecord> records_;
  std::string trailingBytes_;
};
