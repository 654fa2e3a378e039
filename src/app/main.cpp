#include <QApplication>
#include <QFrame>

#include "workspace/CMainFrame.h"
#include "workspace/CSolmaranApp.h"
#include "workspace/QtPrompter.h"
#include "workspace/WorkspaceCommands.h"

namespace {

// TEMPORARY: empty panes until the workspace (device tree, lists, page tabs
// and the engine behind them) plugs in here as the factory.
std::unique_ptr<WorkspaceCommands> PlaceholderWorkspace(CMainFrame& frame, const AppSession&, AccountStore&,
                                                        Prompter&) {
  auto pane = [] {
    auto* frameWidget = new QFrame;
    frameWidget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return frameWidget;
  };
  frame.setPanes(pane(), pane(), pane(), pane());
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("solmaran"));
  QApplication::setApplicationName(QStringLiteral("solmaran"));
  QtPrompter prompter;
  CSolmaranApp solmaran(prompter, PlaceholderWorkspace);
  return solmaran.Run(QApplication::arguments());
}
