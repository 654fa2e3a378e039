/*
 * Keeps the inventory of frequency nodes and their devices. It also holds indexes by first node
 * name, by IP address and by device id, plus an ordered list of records that may keep each
 * record's bytes as read. Each add, edit, rename and removal updates these structures together.
 * Device additions, edits and removals, and Clear, then call every registered listener. Kept bytes
 * are reset once a change makes them stale.
 */
#include "model/Inventory.h"

#include <algorithm>
#include <unordered_set>

#include "model/DeviceCatalogue.h"

void Inventory::AddListener(InventoryListener* listener) { listeners_.push_back(listener); }

void Inventory::RemoveListener(InventoryListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Only the first node under a name is indexed. A rename can give two nodes one name, and the
// rebuilds keep the earlier node because emplace ignores a repeated key.
FrequencyNodePtr Inventory::FindNode(std::string_view name) const {
  auto it = firstNodeByName_.find(std::string(name));
  return it == firstNodeByName_.end() ? nullptr : it->second;
}

// A taken name returns the existing node with false, so callers can tell a reuse from a new node.
std::pair<FrequencyNodePtr, bool> Inventory::AddNode(const std::string& name) {
  if (auto existing = FindNode(name)) return {existing, false};
  auto node = std::make_shared<FrequencyNode>();
  node->name = name;
  nodes_.push_back(node);
  firstNodeByName_.emplace(name, node);
  return {node, true};
}

// Searches every node's device list in turn; returns null when no node holds the device.
FrequencyNodePtr Inventory::NodeOf(const DevicePtr& device) const {
  for (const auto& node : nodes_)
    if (std::find(node->devices.begin(), node->devices.end(), device) != node->devices.end()) return node;
  return nullptr;
}

std::string Inventory::IpConflictText(const std::string& newName, const std::string& otherName) {
  return newName + " IP Conflict With Other Device,\nName:" + otherName;
}

// Without a sink nothing is checked. Each other device indexed at the address gets its own
// warning, so two existing devices give two messages. `self` is skipped so an edit does not warn
// about itself.
void Inventory::WarnConflicts(std::uint32_t ip, const std::string& newName, const DeviceNode* self,
                              const WarningSink& warn) const {
  if (!warn) return;
  auto it = byAddress_.find(ip);
  if (it == byAddress_.end()) return;
  for (const DeviceNode* other : it->second)
    if (other != self) warn(IpConflictText(newName, other->deviceName));
}

void Inventory::IndexAddress(const DevicePtr& d) { byAddress_[d->ipAddress.load()].push_back(d.get()); }

void Inventory::UnindexAddress(const DevicePtr& d) {
  auto it = byAddress_.find(d->ipAddress.load());
  if (it == byAddress_.end()) return;
  auto& bucket = it->second;
  bucket.erase(std::remove(bucket.begin(), bucket.end(), d.get()), bucket.end());
  if (bucket.empty()) byAddress_.erase(it);
}

DevicePtr Inventory::AddDevice(const FrequencyNodePtr& parent, const DeviceFields& f, const WarningSink& warn) {
  // A null parent or an unknown type code is refused before any warning or state change; conflicts
  // only warn.
  if (!parent || !FindDeviceType(f.typeCode)) return nullptr;
  WarnConflicts(f.ipAddress, f.deviceName, nullptr, warn);
  auto device = std::make_shared<DeviceNode>();
  device->nodeName = parent->name;
  device->deviceName = f.deviceName;
  device->typeCode = f.typeCode;
  device->ipAddress = f.ipAddress;
  device->port = f.port;
  devices_.push_back(device);
  records_.push_back({device, nullptr, std::nullopt});
  byId_.emplace(device->id, device);
  parent->devices.push_back(device);
  IndexAddress(device);
  // Listeners run after every index holds the device, so they can look it up.
  for (auto* l : listeners_) l->DeviceAdded(device);
  return device;
}

DevicePtr Inventory::AddDevice(std::string_view nodeName, const DeviceFields& fields, const WarningSink& warn) {
  return AddDevice(FindNode(nodeName), fields, warn);
}

DevicePtr Inventory::AddDeviceAsRead(const FrequencyNodePtr& parent, const DeviceFields& fields,
                                     const DeviceRecord::Bytes& asRead, const WarningSink& warn) {
  DevicePtr device = AddDevice(parent, fields, warn);
  // AddDevice appended this device's record last, so back() is that record; nothing is set when
  // AddDevice refused.
  if (device) records_.back().asRead = asRead;
  return device;
}

void Inventory::KeepNodeRecord(const FrequencyNodePtr& node, const DeviceRecord::Bytes& asRead) {
  records_.push_back({nullptr, node, asRead});
}

void Inventory::KeepRecord(const DeviceRecord::Bytes& asRead) { records_.push_back({nullptr, nullptr, asRead}); }

void Inventory::ForgetBytesAsRead(const DevicePtr& device) {
  for (auto& r : records_)
    if (r.device == device) r.asRead.reset();
}

bool Inventory::EditDevice(const DevicePtr& device, const DeviceFields& f, const WarningSink& warn) {
  if (!device || !FindDeviceType(f.typeCode)) return false;
  WarnConflicts(f.ipAddress, f.deviceName, device.get(), warn);
  // Must run before the address changes, since the bucket is found by the device's current
  // address.
  UnindexAddress(device);
  device->ipAddress = f.ipAddress;
  device->deviceName = f.deviceName;
  device->port = f.port;
  device->typeCode = f.typeCode;
  // Kept bytes would still carry the old fields, so they are dropped.
  ForgetBytesAsRead(device);
  IndexAddress(device);
  for (auto* l : listeners_) l->DeviceChanged(device);
  return true;
}

void Inventory::RenameNode(const FrequencyNodePtr& node, const std::string& name) {
  if (!node) return;
  node->name = name;
  for (auto& d : node->devices) d->nodeName = name;
  const std::unordered_set<const DeviceNode*> renamed = [&] {
    std::unordered_set<const DeviceNode*> set;
    for (const auto& d : node->devices) set.insert(d.get());
    return set;
  }();
  for (auto& r : records_) {
    // Kept bytes of devices under this node still hold the old node name, so they are dropped.
    if (r.device && renamed.count(r.device.get())) r.asRead.reset();
    if (r.device || r.node != node || !r.asRead) continue;
    // A zero first byte in the device-name field means the record has no device name.
    if ((*r.asRead)[DeviceRecord::kDeviceNameOffset] == 0) {
      r.asRead.reset();  // a node-only record: written anew with the new name
    } else {
      // A record kept unread (a type this program does not know) moves with
      // its node: only the node name field changes.
      DeviceRecord named;
      // A record with only the node name set serializes that name into the first 48 bytes, which
      // alone are copied.
      named.nodeName = name;
      const auto field = named.Serialize();
      std::copy_n(field.begin() + DeviceRecord::kNodeNameOffset, DeviceRecord::kNameField,
                  r.asRead->begin() + DeviceRecord::kNodeNameOffset);
    }
  }
  firstNodeByName_.clear();
  for (const auto& n : nodes_) firstNodeByName_.emplace(n->name, n);
}

bool Inventory::RemoveDevice(const DevicePtr& device) {
  auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) return false;
  devices_.erase(it);
  // Only the first matching record is erased; AddDevice creates one record per device.
  const auto record = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.device == device; });
  if (record != records_.end()) records_.erase(record);
  byId_.erase(device->id);
  UnindexAddress(device);
  // The device has already left devices_, but it still sits in its node's list, so NodeOf finds
  // the node.
  if (auto node = NodeOf(device)) node->devices.erase(std::find(node->devices.begin(), node->devices.end(), device));
  for (auto* l : listeners_) l->DeviceRemoved(device);
  return true;
}

bool Inventory::RemoveNode(const FrequencyNodePtr& node) {
  if (!node || !node->devices.empty()) return false;
  auto it = std::find(nodes_.begin(), nodes_.end(), node);
  if (it == nodes_.end()) return false;
  nodes_.erase(it);
  // Drops every record tied to the node, including records kept with unread bytes.
  std::erase_if(records_, [&](const InventoryRecord& r) { return r.node == node; });
  firstNodeByName_.clear();
  for (const auto& n : nodes_) firstNodeByName_.emplace(n->name, n);
  return true;
}

void Inventory::Clear() {
  // Listeners are told only after every structure is emptied, so none of them finds a removed
  // device still indexed.
  auto removed = std::move(devices_);
  devices_.clear();
  nodes_.clear();
  firstNodeByName_.clear();
  byAddress_.clear();
  byId_.clear();
  records_.clear();
  trailingBytes_.clear();
  for (const auto& d : removed)
    for (auto* l : listeners_) l->DeviceRemoved(d);
}

DevicePtr Inventory::FindDeviceById(DeviceId id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::vector<DevicePtr> Inventory::FindDevicesByName(std::string_view name) const {
  std::vector<DevicePtr> out;
  for (const auto& d : devices_)
    if (d->deviceName == name) out.push_back(d);
  return out;
}
