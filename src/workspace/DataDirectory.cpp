/*
 * Gathers the candidate data folders of this process, picks one by precedence and makes sure it
 * exists as a folder.
 */
#include "workspace/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DataDirectory::Sources DataDirectory::OfThisProcess(const QString& commandLine) {
  return {commandLine, qEnvironmentVariable("SOLMARAN_DATA_DIR"), QCoreApplication::applicationDirPath(),
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

// Example: no option, no variable and a read-only program folder fall through to the per-user data
// folder.
QString DataDirectory::Choose(const Sources& sources) {
  QString chosen;
  if (!sources.commandLine.isEmpty())
    chosen = sources.commandLine;
  else if (!sources.environment.isEmpty())
    chosen = sources.environment;
  else if (!sources.executableDir.isEmpty() && QFileInfo(sources.executableDir).isDir() &&
           QFileInfo(sources.executableDir).isWritable())
    chosen = sources.executableDir;
  else
    chosen = sources.userDataDir;
  // A relative choice such as "data" resolves against the working directory, and cleanPath folds
  // "." and ".." parts.
  return QDir::cleanPath(QDir(chosen).absolutePath());
}

bool DataDirectory::Prepare(const QString& folder, QString* error) {
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) {
    if (error) *error = QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the data folder %1.").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  return true;
}
