#pragma once
#include <QString>

class QWidget;

// Every message box, confirmation and file dialog of the desktop goes through
// one prompter: Qt dialogs in the program, a scripted prompter in tests.
class Prompter {
 public:
  enum class Icon { kNone, kInformation, kWarning, kError, kQuestion };

  virtual ~Prompter() = default;

  // A message box with one OK button. An empty caption means the application
  // name ("Solmaran").
  virtual void Message(QWidget* parent, const QString& text, const QString& caption = {},
                       Icon icon = Icon::kNone) = 0;
  // A short line in the main window's status bar: quiet news of a success
  // that needs no answer.
  virtual void Notice(const QString& text) = 0;
  // OK and Cancel with Cancel the default and a question icon; true on OK.
  virtual bool Confirm(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Confirm")) = 0;
  // File dialogs; an empty result means cancelled. `filter` is a Qt filter
  // such as "*.db (*.db)".
  // `directory`: where the dialog starts (empty: the working folder).
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                               const QString& defaultSuffix, const QString& directory = {}) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                               const QString& defaultSuffix, const QString& defaultName) = 0;

  static QString ApplicationName() { return QStringLiteral("Solmaran"); }
};
