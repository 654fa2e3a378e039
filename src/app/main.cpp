#include <QApplication>
#include <QDir>
#include <memory>

#include "workspace/AccountStore.h"
#include "workspace/CMainFrame.h"
#include "workspace/CSolmaranApp.h"
#include "sim/DemoSession.h"
#include "workspace/QtPrompter.h"
#include "workspace/Workspace.h"

namespace {

// The workspace fills the main frame's panes and takes its commands. Save
// and Save as remember the inventory path in the account store.
std::unique_ptr<WorkspaceCommands> MakeWorkspace(CMainFrame& frame, const AppSession& session,
                                                 AccountStore& account, Prompter& prompter) {
  auto workspace = std::make_unique<Workspace>(prompter, session.dataDirectory,
                                               [&account](const QString& path) { account.SetPath(path); });
  frame.setPanes(workspace->tree(), workspace->infoList(), workspace->pageHost(), workspace->alarmList());
  QObject::connect(workspace.get(), &Workspace::statusMessageChanged, &frame, &CMainFrame::setStatusText);
  workspace->Start(account.Path());
  return workspace;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("solmaran"));
  QApplication::setApplicationName(QStringLiteral("solmaran"));
  QtPrompter prompter;

  // --demo serves a head-end from the built-in simulator and keeps to its own
  // data folder, settings and single-instance key, so it never touches the
  // operator's installation and runs beside a normal instance.
  std::unique_ptr<DemoSession> demo;
  auto sealDemo = [&demo](AppSession& session, QString* error) {
    if (!session.demo) return true;
    std::string why;
    demo = StartDemo(&why);
    if (!demo) {
      *error = QString::fromStdString(why);
      return false;
    }
    session.dataDirectory = QString::fromStdString(demo->dataDir());
    session.settingsFile = QDir(session.dataDirectory).filePath(QStringLiteral("solmaran.ini"));
    session.instanceKey += QStringLiteral("-demo");
    return true;
  };

  CSolmaranApp solmaran(prompter, MakeWorkspace, sealDemo);
  return solmaran.Run(QApplication::arguments());
}
