#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// One QApplication for every test of a binary; tests run offscreen.
inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "solmaran-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Runs the event loop until `done` holds or `ms` have passed.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}
