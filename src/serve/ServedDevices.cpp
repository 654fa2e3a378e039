/*
 * Reconciles the served list with a fresh inventory in three steps. First, each wanted device of
 * this shard claims an old device with equal names and endpoint. Next, each remaining one claims
 * an old device with an equal endpoint, which takes the new names. Whatever is still unmatched is
 * new. Unclaimed old devices leave the engine and the metrics, new ones join both, and the list
 * follows the fresh file's order.
 */
#include "serve/ServedDevices.h"

#include <deque>
#include <map>
#include <tuple>
#include <unordered_set>

namespace {

using Endpoint = std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>;
using Identity = std::tuple<std::string, std::string, Endpoint>;

Endpoint EndpointOf(const DeviceNode& d) { return {d.ipAddress.load(), d.port.load(), d.typeCode.load()}; }
Identity IdentityOf(const DeviceNode& d) { return {d.nodeName, d.deviceName, EndpointOf(d)}; }

// Takes the first device of the bucket that has not been taken yet.
DevicePtr TakeFirst(std::deque<DevicePtr>* bucket, std::unordered_set<DeviceId>& taken) {
  while (bucket && !bucket->empty()) {
    DevicePtr d = bucket->front();
    bucket->pop_front();
    if (taken.insert(d->id).second) return d;
  }
  return nullptr;
}

template <typename Map, typename Key>
std::deque<DevicePtr>* Bucket(Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

ServedChange ServedDevices::Apply(const Inventory& fresh) {
  // Deques keep duplicates in their old order, so two identical entries match their old
  // counterparts first to first.
  std::map<Identity, std::deque<DevicePtr>> byIdentity;
  std::map<Endpoint, std::deque<DevicePtr>> byEndpoint;
  for (const auto& d : devices_) {
    byIdentity[IdentityOf(*d)].push_back(d);
    byEndpoint[EndpointOf(*d)].push_back(d);
  }
  std::vector<DevicePtr> wanted;
  for (const auto& d : fresh.devices())
    if (slice_.Holds(d->ipAddress, d->port)) wanted.push_back(d);

  ServedChange change;
  std::unordered_set<DeviceId> taken;
  std::vector<DevicePtr> next(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if ((next[i] = TakeFirst(Bucket(byIdentity, IdentityOf(*wanted[i])), taken))) ++change.kept;
  std::vector<DevicePtr> added;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (next[i]) continue;
    if (DevicePtr renamed = TakeFirst(Bucket(byEndpoint, EndpointOf(*wanted[i])), taken)) {
      // The old object and its id are kept, so liveness, versions and engine state carry over;
      // only the names come from the fresh entry.
      renamed->nodeName = wanted[i]->nodeName;
      renamed->deviceName = wanted[i]->deviceName;
      metrics_.Track(*renamed);
      next[i] = renamed;
      ++change.relabelled;
    } else {
      next[i] = wanted[i];
      added.push_back(wanted[i]);
    }
  }
  // Every old device not taken in either pass is gone from this shard.
  for (const auto& d : devices_) {
    if (taken.count(d->id)) continue;
    engine_.DeviceRemoved(d);
    metrics_.Forget(d->id);
    ++change.removed;
  }
  // Series first, so the first event of a new device finds its labels.
  for (const auto& d : added) {
    metrics_.Track(*d);
    engine_.DeviceAdded(d);
  }
  change.added = added.size();
  devices_ = std::move(next);
  return change;
}
