#pragma once
#include "workspace/Prompter.h"

class QFontMetrics;
class QMessageBox;

// The least width of a message box whose title bar shows `caption` whole.
int MessageBoxWidthForCaption(const QFontMetrics& titleFont, const QString& caption);

// The program's prompter: modal Qt message boxes and file dialogs.
class QtPrompter : public Prompter {
 public:
  void Message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
  bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
  void Notice(const QString& text) override;
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix, const QString& directory = {}) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix, const QString& defaultName) override;

  // Widens `box` so that its caption is not cut off.
  static void FitCaption(QMessageBox& box);
};
