/*
 * Builds the sweep targets by walking each catalogue type's tabs in catalogue order. It keeps the
 * tabs whose page class the registry knows, each (class, parameter) pair once, together with the
 * first type position and tab index that show it.
 */
#include "SweepTargets.h"

#include <set>
#include <utility>

#include "model/DeviceCatalogue.h"
#include "pages/framework/PageRegistry.h"

std::vector<SweepTarget> SweepTargets(const PageRegistry& registry) {
  std::vector<SweepTarget> targets;
  std::set<std::pair<std::string, int>> seen;
  const auto types = DeviceTypes();
  for (int t = 0; t < int(types.size()); ++t) {
    for (std::size_t i = 0; i < types[t].tabCount(); ++i) {
      const auto tab = types[t].tab(i);
      if (!registry.IsRegistered(tab.pageClass)) continue;
      std::string pageClass(tab.pageClass);
      // A pair already taken from an earlier row is skipped, so a page shown by several device
      // types is swept once.
      if (!seen.insert({pageClass, tab.parameter}).second) continue;
      targets.push_back({std::move(pageClass), tab.parameter, types[t].typeCode, t, i});
    }
  }
  return targets;
}

std::vector<SweepTarget> BuiltSweepTargets() {
  PageRegistry registry;
  RegisterBuiltPages(registry);
  return SweepTargets(registry);
}
