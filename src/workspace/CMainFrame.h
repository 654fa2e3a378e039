#pragma once
#include <QMainWindow>
#include <QMap>

class AccountStore;
class LockKeyIndicators;
class Prompter;
class QAction;
class QLabel;
class QSplitter;
class QToolBar;
class WorkspaceCommands;

// The main window: menu bar, toolbar and status bar around four panes (device
// tree over information list on the left, page tabs over the event list on
// the right). It handles Exit, User Setting and About itself and forwards the
// other commands to the workspace.
class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame(AccountStore& accounts, Prompter& prompter, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Puts the workspace's panes into the splitters; the frame takes ownership.
  void setPanes(QWidget* tree, QWidget* info, QWidget* tabs, QWidget* alarms);
  // Where the forwarded commands go; null (the default) ignores them.
  void setCommands(WorkspaceCommands* commands) { commands_ = commands; }

  // The action of a command id (MainFrameCommand.h), or null. The tree's
  // context menu triggers these so that both go the same way.
  QAction* action(int commandId) const { return actions_.value(commandId); }

  // The message pane's resting text (the selected device); a help text
  // replaces it while a command is highlighted.
  void setStatusText(const QString& text);
  QLabel* messagePane() const { return messagePane_; }
  LockKeyIndicators* lockIndicators() const { return lockIndicators_; }
  QToolBar* commandBar() const { return toolBar_; }
  QSplitter* mainSplitter() const { return mainSplitter_; }

  // Splits the client area in the stated proportions (also done on first show).
  void applyPaneProportions();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateSplitters();
  void RunCommand(int id);
  void ShowUserSetting();
  void ShowAbout();
  QRect AvailableArea() const;
  // Keeps the whole frame, status bar included, on screen.
  void FitFrameToScreen();

  AccountStore& accounts_;
  Prompter& prompter_;
  WorkspaceCommands* commands_ = nullptr;
  QMap<int, QAction*> actions_;
  QToolBar* toolBar_ = nullptr;
  QLabel* messagePane_ = nullptr;
  LockKeyIndicators* lockIndicators_ = nullptr;
  QString statusText_;
  QSplitter* mainSplitter_ = nullptr;
  QSplitter* leftSplitter_ = nullptr;
  QSplitter* rightSplitter_ = nullptr;
  bool proportioned_ = false;
};
