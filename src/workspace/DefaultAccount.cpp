/*
 * Locates and reads the installed defaults file that supplies the fallback account.
 */
#include "workspace/DefaultAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString DefaultAccount::FilePath() {
  const QString overridden = qEnvironmentVariable("SOLMARAN_DEFAULTS_FILE");
  if (!overridden.isEmpty()) return overridden;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("solmaran-defaults.ini"));
}

DefaultAccount DefaultAccount::Load(const QString& path) {
  // Checked first because QSettings treats a missing file as empty without reporting an error.
  if (!QFileInfo(path).isFile()) return {};
  QSettings file(path, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return {};
  return {file.value(QStringLiteral("account/user")).toString(),
          file.value(QStringLiteral("account/password")).toString()};
}
