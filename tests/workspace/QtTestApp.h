#pragma once
#include <QApplication>

// One QApplication for every test of a binary (tests run offscreen).
inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "solmaran-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}
