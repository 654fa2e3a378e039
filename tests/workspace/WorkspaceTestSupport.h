#pragma once
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <deque>
#include <functional>

#include "QtTestApp.h"
#include "workspace/CAddDevDlg.h"
#include "workspace/CAddPlaceDlg.h"
#include "workspace/Workspace.h"

// Answers the workspace's dialogs from a script, in order: each entry fills
// the dialog and accepts or rejects it. A dialog nobody scripted is cancelled.
class ScriptedDialogs {
 public:
  explicit ScriptedDialogs(Workspace& workspace) {
    workspace.SetDialogRunner([this](QDialog& dialog) {
      ++shown_;
      titles_ << dialog.windowTitle();
      if (answers_.empty()) return int(QDialog::Rejected);
      auto answer = std::move(answers_.front());
      answers_.pop_front();
      answer(dialog);
      return dialog.result();
    });
  }

  void Node(const QString& name) {
    answers_.push_back([name](QDialog& d) {
      auto& dlg = dynamic_cast<CAddPlaceDlg&>(d);
      dlg.SetNodeName(name);
      dlg.accept();
    });
  }
  void Device(const QString& name, const QString& type, const QString& ip, const QString& port = "2009") {
    answers_.push_back([=](QDialog& d) {
      auto& dlg = dynamic_cast<CAddDevDlg&>(d);
      dlg.nameEdit()->setText(name);
      dlg.typeBox()->setCurrentText(type);
      dlg.ipEdit()->setText(ip);
      dlg.portEdit()->setText(port);
      dlg.accept();
    });
  }
  // Looks at the dialog as it opens, then cancels it.
  void Inspect(std::function<void(QDialog&)> look) {
    answers_.push_back([look = std::move(look)](QDialog& d) {
      look(d);
      d.reject();
    });
  }

  int shown() const { return shown_; }
  const QStringList& titles() const { return titles_; }

 private:
  std::deque<std::function<void(QDialog&)>> answers_;
  int shown_ = 0;
  QStringList titles_;
};

