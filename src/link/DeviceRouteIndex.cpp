/*
 * Keeps three structures in step. entries_ maps a device id to its position and current key, list_
 * orders devices by position, and byKey_ maps a packed address, port and type key to devices
 * sorted by position. Add, Remove and Rekey update each structure they touch, and Find answers
 * with the lowest-position device under a key.
 */
#include "link/DeviceRouteIndex.h"

#include <algorithm>

bool DeviceRouteIndex::Add(const DevicePtr& device) {
  if (!device || entries_.count(device->id)) return false;
  // Positions are never reused, so a device removed and added again goes to the end of the list.
  Entry entry{device, nextPosition_++, KeyOf(*device)};
  list_.emplace(entry.position, device);
  Link(entry);
  entries_.emplace(device->id, std::move(entry));
  return true;
}

bool DeviceRouteIndex::Remove(const DevicePtr& device) {
  if (!device) return false;
  auto it = entries_.find(device->id);
  if (it == entries_.end()) return false;
  Unlink(it->second);
  list_.erase(it->second.position);
  entries_.erase(it);
  return true;
}

void DeviceRouteIndex::Rekey(const DevicePtr& device) {
  if (!device) return;
  auto it = entries_.find(device->id);
  if (it == entries_.end()) return;
  const Key key = KeyOf(*device);
  // An unchanged key needs no move between buckets.
  if (key == it->second.key) return;
  Unlink(it->second);
  it->second.key = key;
  Link(it->second);
}

void DeviceRouteIndex::Clear() {
  entries_.clear();
  list_.clear();
  byKey_.clear();
}

DevicePtr DeviceRouteIndex::Find(std::uint32_t ipAddress, std::uint16_t port, std::uint16_t typeCode) const {
  auto it = byKey_.find(KeyOf(ipAddress, port, typeCode));
  if (it == byKey_.end() || it->second.empty()) return nullptr;
  // The bucket is sorted by position, so front() is the earliest device in list order.
  return it->second.front().second;
}

std::vector<DevicePtr> DeviceRouteIndex::List() const {
  std::vector<DevicePtr> out;
  out.reserve(list_.size());
  for (const auto& [position, device] : list_) out.push_back(device);
  return out;
}

void DeviceRouteIndex::Link(const Entry& entry) {
  auto& bucket = byKey_[entry.key];
  // lower_bound keeps the bucket sorted. Add always appends, since its position is the largest
  // yet, but Rekey can insert an older device in the middle.
  auto at = std::lower_bound(bucket.begin(), bucket.end(), entry.position,
                             [](const auto& item, std::uint64_t position) { return item.first < position; });
  bucket.insert(at, {entry.position, entry.device});
}

void DeviceRouteIndex::Unlink(const Entry& entry) {
  auto it = byKey_.find(entry.key);
  if (it == byKey_.end()) return;
  auto& bucket = it->second;
  bucket.erase(std::remove_if(bucket.begin(), bucket.end(),
                              [&](const auto& item) { return item.first == entry.position; }),
               bucket.end());
  // Empty buckets are dropped, so byKey_ does not keep keys that no device carries any more.
  if (bucket.empty()) byKey_.erase(it);
}
