#pragma once
#include <cstdio>
#include <string>

// The product's name and version as its windows show them.
inline constexpr const char* kProductLine = "Solmaran";
inline constexpr int kVersionMajor = 5;
inline constexpr int kVersionMinor = 49;
// Key of the single-instance lock of a normal start.
inline constexpr const char* kSingleInstanceKey = "NMS";

// "Version:5.49"
inline std::string VersionLine() {
  char text[64];
  std::snprintf(text, sizeof text, "%s:%d.%02d", "Version", kVersionMajor, kVersionMinor);
  return text;
}

// "Solmaran(Version:5.49)"
inline std::string MainWindowTitle() {
  char text[128];
  std::snprintf(text, sizeof text, "%s(%s:%d.%02d)", kProductLine, "Version", kVersionMajor, kVersionMinor);
  return text;
}

// "Solmaran-Login(Version:5.49)"
inline std::string LoginDialogTitle() {
  char text[128];
  std::snprintf(text, sizeof text, "%s-%s(%s:%d.%02d)", kProductLine, "Login", "Version", kVersionMajor,
                kVersionMinor);
  return text;
}
