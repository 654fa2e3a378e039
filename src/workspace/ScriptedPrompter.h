#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "workspace/Prompter.h"

// A prompter for tests: records every prompt and answers from a script.
// Unscripted confirmations answer Cancel and unscripted file dialogs answer
// "cancelled", so a forgotten answer never does anything destructive.
class ScriptedPrompter : public Prompter {
 public:
  struct Prompt {
    enum Kind { kMessage, kConfirm, kOpenFile, kSaveFile, kNotice } kind;
    QString text;  // message text, or the dialog's caption
    QString caption;
    Icon icon = Icon::kNone;
    QString start;  // a file dialog's starting folder (open) or proposed name (save)
  };

  void Message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
  bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
  void Notice(const QString& text) override { prompts_.push_back({Prompt::kNotice, text, {}, Icon::kNone, {}}); }
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix, const QString& directory = {}) override;
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix, const QString& defaultName) override;

  void AnswerConfirm(bool ok) { confirms_.push_back(ok); }
  void AnswerFile(const QString& path) { files_.push_back(path); }

  const std::vector<Prompt>& prompts() const { return prompts_; }
  // Texts of the message boxes shown so far, in order.
  QStringList messages() const;
  // Status-bar notices so far, in order.
  QStringList notices() const;
  void Clear() { prompts_.clear(); }

 private:
  std::vector<Prompt> prompts_;
  std::deque<bool> confirms_;
  std::deque<QString> files_;
};
