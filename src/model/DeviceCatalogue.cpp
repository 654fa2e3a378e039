/*
 * Answers catalogue lookups over DeviceTypes(). Lookup by type code goes through a 65536-entry
 * table built on first use, and lookup by name through a linear search. Tree icon indexes and page
 * parameters are derived from the row found.
 */
#include "model/DeviceCatalogue.h"

#include <algorithm>
#include <array>

namespace {

// Type codes are looked up on every received frame, so they go through a
// direct table instead of the walk; the table keeps the first row of a code.
struct CodeIndex {
  std::array<std::int8_t, 65536> positionOf{};
  CodeIndex() {
    positionOf.fill(-1);
    const auto types = DeviceTypes();
    // Filling from the last row down lets an earlier row overwrite a later one with the same code,
    // so the first row wins. Positions are stored as int8_t.
    for (int i = int(types.size()) - 1; i >= 0; --i) positionOf[types[i].typeCode] = std::int8_t(i);
  }
};

const CodeIndex& Index() {
  static const CodeIndex index;
  return index;
}

}  // namespace

FoundDeviceType FindDeviceType(std::uint16_t typeCode) {
  const int position = Index().positionOf[typeCode];
  if (position < 0) return {};
  return {&DeviceTypes()[position], position};
}

FoundDeviceType FindDeviceTypeByName(std::string_view name) {
  const auto types = DeviceTypes();
  auto it = std::find_if(types.begin(), types.end(), [&](const DeviceTypeInfo& t) { return t.name == name; });
  if (it == types.end()) return {};
  return {&*it, int(it - types.begin())};
}

int TreeIconCount() { return int(DeviceTypes().size()) + 2; }

int TreeIconIndex(TreeItemKind kind, std::uint16_t typeCode, bool online) {
  if (kind == TreeItemKind::kFrequencyNode) return 0;
  const auto found = FindDeviceType(typeCode);
  if (!online || !found) return TreeIconCount() - 1;
  // Example: the row at position 56 shows image 57 when online, and 63 when offline or of unknown
  // type.
  return found.position + 1;
}

std::optional<int> PageParameterOf(std::uint16_t typeCode, std::string_view pageClass) {
  if (const FoundDeviceType type = FindDeviceType(typeCode))
    for (std::size_t i = 0; i < type.info->tabCount(); ++i)
      if (type.info->tab(i).pageClass == pageClass) return type.info->tab(i).parameter;
  return std::nullopt;
}
