#pragma once
#include <QString>

#include "model/ApplicationInfo.h"

// What the start-up settles before the main window is built, and hands to the
// workspace.
struct AppSession {
  bool demo = false;               // --demo
  QString dataDirOption;           // --data-dir, empty if not given
  QString dataDirectory;           // where devinfo.db and alarmlog.txt live; created before the workspace is built
  QString settingsFile;            // empty: the user's own settings; else an INI file of its own
  QString instanceKey = QString::fromLatin1(kSingleInstanceKey);
};
