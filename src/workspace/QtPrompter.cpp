/*
 * Implements the prompter with modal Qt dialogs. Messages and confirmations use message boxes,
 * opening and saving use file dialogs, and notices go to the status bar of a visible main window.
 * Each message box is widened by FitCaption so that its title bar can show the caption whole. A
 * file dialog answers an empty string when it is cancelled.
 */
#include "workspace/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Maps the prompter's icons to Qt's. kNone, and any value not listed, falls through to NoIcon.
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

int MessageBoxWidthForCaption(const QFontMetrics& titleFont, const QString& caption) {
  // The title bar's own buttons and margins take about this much beside the text.
  constexpr int kTitleBarExtra = 120;
  // Example: a caption that is 200 pixels wide in the title font gives a least width of 320.
  return titleFont.horizontalAdvance(caption) + kTitleBarExtra;
}

void QtPrompter::FitCaption(QMessageBox& box) {
  // A message box sizes itself to its text; a short text under a longer
  // caption would cut the caption off ("Sol…an").
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // A box whose layout is not a grid is left at its own size.
  if (!grid) return;
  // The caption is measured with the application font Qt keeps for QMdiSubWindowTitleBar.
  const int width = MessageBoxWidthForCaption(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")), box.windowTitle());
  // The spacer has zero height and goes in a new last row spanning every column, so it raises only
  // the layout's minimum width.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

void QtPrompter::Message(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
  // An empty caption falls back to ApplicationName().
  QMessageBox box(ToQt(icon), caption.isEmpty() ? ApplicationName() : caption, text, QMessageBox::Ok, parent);
  FitCaption(box);
  box.exec();
}

void QtPrompter::Notice(const QString& text) {
  constexpr int kNoticeMs = 8000;
  // Only the first visible QMainWindow among the top-level widgets gets the notice, for 8 seconds.
  // With none visible, the notice is dropped silently.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->isVisible()) {
      main->statusBar()->showMessage(text, kNoticeMs);
      return;
    }
}

bool QtPrompter::Confirm(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
  // Cancel is the default button, so pressing Enter does not confirm.
  box.setDefaultButton(QMessageBox::Cancel);
  FitCaption(box);
  return box.exec() == QMessageBox::Ok;
}

QString QtPrompter::OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix, const QString& directory) {
  QFileDialog dialog(parent, caption, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(defaultSuffix);
  // Cancelling, or accepting with no file selected, answers an empty string. Callers treat that as
  // cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString QtPrompter::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix, const QString& defaultName) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  // The proposed name is preselected. The default suffix is appended when the typed name has none.
  dialog.selectFile(defaultName);
  // QFileDialog asks before overwriting an existing file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
