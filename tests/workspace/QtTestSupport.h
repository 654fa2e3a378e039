/*
 * Helpers for the Qt workspace tests: a TempDir file as a QString path, and an INI defaults file
 * holding one default account. Tests load that file directly or point SOLMARAN_DEFAULTS_FILE at
 * it.
 */
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QString>
#include <functional>

#include "QtTestApp.h"
#include "TestSupport.h"

inline QString QPath(const TempDir& dir, const char* name) { return QString::fromStdString(dir.File(name)); }

// A defaults file holding the given default account.
inline QString WriteDefaultsFile(const TempDir& dir, const QString& user, const QString& password) {
  const QString path = QPath(dir, "solmaran-defaults.ini");
  // The keys account/user and account/password are written as given; sync() flushes them so the
  // file is complete before its path is returned.
  QSettings file(path, QSettings::IniFormat);
  file.setValue(QStringLiteral("account/user"), user);
  file.setValue(QStringLiteral("account/password"), password);
  file.sync();
  return path;
}
