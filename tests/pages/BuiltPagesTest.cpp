#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/DeviceCatalogue.h"
#include "pages/BuiltPageClasses.h"
#include "pages/framework/PageRegistry.h"

namespace {

// The command-line tool reads the core list, the desktop its registry: a
// class registered but not listed (or the reverse) would make one of them lie.
TEST(BuiltPages, CoreListAndDesktopRegistryAgree) {
  PageRegistry registry;
  RegisterBuiltPages(registry);
  const auto registered = registry.Classes();
  ASSERT_FALSE(registered.empty());
  for (const auto& pageClass : registered) EXPECT_TRUE(IsPageClassBuilt(pageClass)) << pageClass << " is not listed";
  std::set<std::string> listed;
  for (const auto pageClass : BuiltPageClasses()) {
    EXPECT_TRUE(registry.IsRegistered(pageClass)) << pageClass << " is listed but not registered";
    EXPECT_TRUE(listed.insert(std::string(pageClass)).second) << pageClass << " is listed twice";
  }
  EXPECT_EQ(listed.size(), registered.size());
}

// A listed class nobody could ever be shown is a misspelling.
TEST(BuiltPages, EveryBuiltClassIsInTheCatalogue) {
  std::set<std::string, std::less<>> catalogued;
  for (const auto& type : DeviceTypes())
    for (std::size_t i = 0; i < type.tabCount(); ++i) catalogued.insert(std::string(type.tab(i).pageClass));
  for (const auto pageClass : BuiltPageClasses()) EXPECT_TRUE(catalogued.count(pageClass)) << pageClass;
}

}  // namespace
