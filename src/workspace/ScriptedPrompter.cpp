/*
 * Test prompter: each call is recorded as a Prompt in prompts_, in order. Confirmations and file
 * dialogs take their answers from FIFO queues filled by AnswerConfirm and AnswerFile. An empty
 * queue answers false or an empty path. Open and save dialogs share the one files_ queue, so
 * queued paths are used in call order across both.
 */
#include "workspace/ScriptedPrompter.h"

void ScriptedPrompter::Message(QWidget*, const QString& text, const QString& caption, Icon icon) {
  // The caption falls back exactly as in QtPrompter, so tests see the caption a user would.
  prompts_.push_back({Prompt::kMessage, text, caption.isEmpty() ? ApplicationName() : caption, icon, {}});
}

bool ScriptedPrompter::Confirm(QWidget*, const QString& text, const QString& caption) {
  prompts_.push_back({Prompt::kConfirm, text, caption, Icon::kQuestion, {}});
  if (confirms_.empty()) return false;
  const bool ok = confirms_.front();
  confirms_.pop_front();
  return ok;
}

QString ScriptedPrompter::OpenFileName(QWidget*, const QString& caption, const QString&, const QString&,
                                       const QString& directory) {
  // A file dialog has no message text, so its caption is recorded as both text and caption.
  prompts_.push_back({Prompt::kOpenFile, caption, caption, Icon::kNone, directory});
  if (files_.empty()) return {};
  const QString path = files_.front();
  files_.pop_front();
  return path;
}

QString ScriptedPrompter::SaveFileName(QWidget*, const QString& caption, const QString&, const QString&,
                                       const QString& defaultName) {
  prompts_.push_back({Prompt::kSaveFile, caption, caption, Icon::kNone, defaultName});
  if (files_.empty()) return {};
  const QString path = files_.front();
  files_.pop_front();
  return path;
}

// Clear empties the recorded prompts only. Queued answers survive it.
QStringList ScriptedPrompter::notices() const {
  QStringList out;
  for (const auto& p : prompts_)
    if (p.kind == Prompt::kNotice) out << p.text;
  return out;
}

QStringList ScriptedPrompter::messages() const {
  QStringList out;
  for (const auto& p : prompts_)
    if (p.kind == Prompt::kMessage) out << p.text;
  return out;
}
