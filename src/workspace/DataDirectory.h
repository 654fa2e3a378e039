#pragma once
#include <QString>

// Where devinfo.db and alarmlog.txt live: the --data-dir option, else
// SOLMARAN_DATA_DIR, else the executable's folder when it is writable, else
// the per-user data folder.
class DataDirectory {
 public:
  struct Sources {
    QString commandLine;    // --data-dir, empty if not given
    QString environment;    // SOLMARAN_DATA_DIR, empty if unset
    QString executableDir;  // the folder of the program
    QString userDataDir;    // the per-user application data folder
  };

  // The sources of this process, with `commandLine` from --data-dir.
  static Sources OfThisProcess(const QString& commandLine);
  // The folder the sources choose, as an absolute path (not created).
  static QString Choose(const Sources& sources);
  // Creates `folder` if needed; false with a reason when it cannot be used.
  static bool Prepare(const QString& folder, QString* error);
};
