#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// One tab of a device type: title, page class (looked up by name in the page
// registry of the desktop) and the parameter that selects the class's variant.
struct DevicePageInfo {
  std::string_view title;
  std::string_view pageClass;
  std::int32_t parameter = 0;
};

// One device type. A type has either a single page class (one tab titled with
// the type name, parameter 0) or a page list, never both.
struct DeviceTypeInfo {
  std::string_view name;
  std::uint16_t typeCode = 0;
  std::string_view singlePageClass;
  int iconId = 0;
  std::span<const DevicePageInfo> pages;

  bool isSinglePage() const { return !singlePageClass.empty(); }
  // The tabs shown for the type: the page list, or the one single page.
  std::size_t tabCount() const { return isSinglePage() ? 1 : pages.size(); }
  DevicePageInfo tab(std::size_t index) const {
    return isSinglePage() ? DevicePageInfo{name, singlePageClass, 0} : pages[index];
  }
};

constexpr int kDeviceIconId = 207;
constexpr int kNodeIconId = 146;
constexpr int kOfflineIconId = 151;
constexpr std::size_t kMaxDeviceTypeNameLength = 47;
constexpr std::size_t kMaxPageTitleLength = 23;

// Every type in table order.
std::span<const DeviceTypeInfo> DeviceTypes();

struct FoundDeviceType {
  const DeviceTypeInfo* info = nullptr;
  int position = -1;
  explicit operator bool() const { return info != nullptr; }
  const DeviceTypeInfo* operator->() const { return info; }
};

// First row with the code, in table order.
FoundDeviceType FindDeviceType(std::uint16_t typeCode);
// The parameter the type gives page class `pageClass` (its first tab of that
// class), or nothing when the type has no such page.
std::optional<int> PageParameterOf(std::uint16_t typeCode, std::string_view pageClass);
// First row whose name equals `name` exactly (case-sensitive, whole string).
FoundDeviceType FindDeviceTypeByName(std::string_view name);

// Image index in the tree's image list: 0 the frequency node, 1..62 an online
// device by catalogue position, 63 offline or unknown type.
enum class TreeItemKind { kFrequencyNode, kDevice };
int TreeIconIndex(TreeItemKind kind, std::uint16_t typeCode, bool online);
int TreeIconCount();  // 64
