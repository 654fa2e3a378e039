#include "model/InventoryFile.h"

#include "model/AtomicFile.h"
#include "model/DeviceRecord.h"

InventoryLoadResult LoadInventory(Inventory& inventory, const std::string& path, const WarningSink& warn) {
  InventoryLoadResult result;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, &result.error)) return result;
  result.opened = true;
  inventory.Clear();

  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t count = bytes.size() / DeviceRecord::kSize;
  result.records = int(count);
  result.trailingBytes = int(bytes.size() % DeviceRecord::kSize);
  for (std::size_t i = 0; i < count; ++i) {
    const DeviceRecord r = DeviceRecord::Parse(data + i * DeviceRecord::kSize);
    if (!r.nodeName.empty()) inventory.AddNode(r.nodeName);
    if (r.deviceName.empty()) continue;
    DevicePtr added;
    if (!r.nodeName.empty())
      added = inventory.AddDevice(r.nodeName, {r.deviceName, r.typeCode, r.ipAddress, r.port}, warn);
    if (added) ++result.devicesAdded;
    else ++result.recordsSkipped;
  }
  return result;
}

std::string SerializeInventory(const Inventory& inventory) {
  std::string out;
  out.reserve(inventory.devices().size() * DeviceRecord::kSize);
  for (const auto& d : inventory.devices()) {
    const auto bytes = DeviceRecord::FromDevice(*d).Serialize();
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return out;
}

bool SaveInventory(const Inventory& inventory, const std::string& path, std::string* error) {
  const std::string bytes = SerializeInventory(inventory);
  return WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
}
