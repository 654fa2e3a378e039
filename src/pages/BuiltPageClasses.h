#pragma once
#include <span>
#include <string_view>

// The page classes this build has, by the name the device catalogue gives
// them. A core list, so the command-line tool (which has no windows) can tell
// built pages from placeholders; the desktop's page registry holds the same
// classes (a test keeps the two in step).
std::span<const std::string_view> BuiltPageClasses();
bool IsPageClassBuilt(std::string_view pageClass);
