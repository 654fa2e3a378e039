#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QString>
#include <functional>

#include "TestSupport.h"

// One QApplication for every test of the executable (offscreen).
inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "solmaran-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Runs the event loop until `done` holds or `timeoutMs` passes.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline QString QPath(const TempDir& dir, const char* name) { return QString::fromStdString(dir.File(name)); }

// A defaults file holding the given default account.
inline QString WriteDefaultsFile(const TempDir& dir, const QString& user, const QString& password) {
  const QString path = QPath(dir, "solmaran-defaults.ini");
  QSettings file(path, QSettings::IniFormat);
  file.setValue(QStringLiteral("account/user"), user);
  file.setValue(QStringLiteral("account/password"), password);
  file.sync();
  return path;
}
