#pragma once
#include "workspace/Prompter.h"

// The program's prompter: modal Qt message boxes and file dialogs.
class QtPrompter : public Prompter {
 public:
  void Message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
  bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix, const QString& defaultName) override;
};
