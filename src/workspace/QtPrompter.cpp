#include "workspace/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon ToQt(Prompter::Icon icon) {
  switch (icon) {
    case Prompter::Icon::kInformation: return QMessageBox::Information;
    case Prompter::Icon::kWarning: return QMessageBox::Warning;
    case Prompter::Icon::kError: return QMessageBox::Critical;
    case Prompter::Icon::kQuestion: return QMessageBox::Question;
    case Prompter::Icon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void QtPrompter::Message(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
  QMessageBox box(ToQt(icon), caption.isEmpty() ? ApplicationName() : caption, text, QMessageBox::Ok, parent);
  box.exec();
}

bool QtPrompter::Confirm(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

QString QtPrompter::OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString QtPrompter::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix, const QString& defaultName) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.selectFile(defaultName);
  // QFileDialog asks before overwriting an existing file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
