/*
 * Reads the inventory file as a run of fixed-size records into an Inventory and writes it back.
 * LoadInventory turns each record into a node, a device or a kept record, in file order.
 * SerializeInventory walks Inventory::records() in that same order, preferring each record's bytes
 * as read, then adds records for empty nodes and the trailing bytes. SaveInventory only passes
 * that result to WriteFileAtomically.
 */
#include "model/InventoryFile.h"

#include <unordered_set>

#include "model/AtomicFile.h"
#include "model/DeviceRecord.h"

namespace {

// Only the node name is set and the device name stays empty, so LoadInventory reads this back as a
// node with no device.
DeviceRecord::Bytes NodeOnlyRecord(const FrequencyNode& node) {
  DeviceRecord r;
  r.nodeName = node.name;
  return r.Serialize();
}

void Append(std::string& out, const DeviceRecord::Bytes& bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

InventoryLoadResult LoadInventory(Inventory& inventory, const std::string& path, const WarningSink& warn) {
  InventoryLoadResult result;
  FileContents file = ReadRegularFile(path, kMaximumInventoryFileSize);
  if (!file.ok()) {
    result.failure = file.failure;
    result.error = std::move(file.error);
    return result;
  }
  result.opened = true;
  // Cleared only after the whole file was read, so a failed read leaves the inventory as it was.
  inventory.Clear();

  const std::string& bytes = file.bytes;
  // For a 250-byte file of 114-byte records, count is 2 and the last 22 bytes become trailing
  // bytes.
  const std::size_t count = bytes.size() / DeviceRecord::kSize;
  result.records = int(count);
  result.trailingBytes = int(bytes.size() % DeviceRecord::kSize);
  inventory.ReserveRecords(count);
  DeviceRecord::Bytes raw;
  for (std::size_t i = 0; i < count; ++i) {
    const char* at = bytes.data() + i * DeviceRecord::kSize;
    std::copy(at, at + DeviceRecord::kSize, raw.begin());
    const DeviceRecord r = DeviceRecord::Parse(raw.data());
    FrequencyNodePtr node;
    // AddNode returns the existing node for a name seen before, so every record naming it lands
    // under one node.
    if (!r.nodeName.empty()) node = inventory.AddNode(r.nodeName).first;
    if (r.deviceName.empty()) {
      if (node) inventory.KeepNodeRecord(node, raw);
      else inventory.KeepRecord(raw);
      continue;
    }
    // A null result (type code not in the catalogue), like a device name with no node name, falls
    // through to be kept and counted as skipped.
    if (node && inventory.AddDeviceAsRead(node, {r.deviceName, r.typeCode, r.ipAddress, r.port}, raw, warn)) {
      ++result.devicesAdded;
      continue;
    }
    // Kept with its node, so the node it named is not written a second time.
    if (node) inventory.KeepNodeRecord(node, raw);
    else inventory.KeepRecord(raw);
    ++result.recordsSkipped;
  }
  inventory.KeepTrailingBytes(bytes.substr(count * DeviceRecord::kSize));
  return result;
}

std::string SerializeInventory(const Inventory& inventory) {
  std::string out;
  out.reserve((inventory.records().size() + 1) * DeviceRecord::kSize);
  // Nodes already written through some record; the loop below must not give them a second
  // node-only record.
  std::unordered_set<const FrequencyNode*> nodesWithRecord;
  for (const auto& r : inventory.records()) {
    if (r.node) nodesWithRecord.insert(r.node.get());
    if (r.asRead) Append(out, *r.asRead);
    else if (r.device) Append(out, DeviceRecord::FromDevice(*r.device).Serialize());
    else if (r.node) Append(out, NodeOnlyRecord(*r.node));
  }
  // A node with devices is written through its devices' node names, so only an empty node without
  // a record needs one made here.
  for (const auto& node : inventory.nodes())
    if (node->devices.empty() && !nodesWithRecord.count(node.get())) Append(out, NodeOnlyRecord(*node));
  out += inventory.trailingBytes();
  return out;
}

bool SaveInventory(const Inventory& inventory, const std::string& path, std::string* error) {
  const std::string bytes = SerializeInventory(inventory);
  return WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
}
