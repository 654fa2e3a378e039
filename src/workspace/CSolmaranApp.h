#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "workspace/AppSession.h"

class AccountStore;
class CLogin;
class CMainFrame;
class Prompter;
class WorkspaceCommands;

// The start-up: one instance per user, the login, then the main window.
class CSolmaranApp : public QObject {
  Q_OBJECT
 public:
  // Builds the workspace into a new main frame: it hands its four panes to
  // frame.setPanes() and returns the object that carries out the forwarded
  // commands (null: they do nothing). The frame, and with it the panes, is
  // destroyed before the returned object.
  using WorkspaceFactory = std::function<std::unique_ptr<WorkspaceCommands>(
      CMainFrame& frame, const AppSession& session, AccountStore& accounts, Prompter& prompter)>;
  // Runs first, on the parsed session; the demo seals itself off here (its own
  // data folder, settings file and instance key). False ends the program with
  // `error`.
  using SessionHook = std::function<bool(AppSession& session, QString* error)>;

  CSolmaranApp(Prompter& prompter, WorkspaceFactory factory, SessionHook sessionHook = {});
  ~CSolmaranApp() override;

  // --data-dir DIR and --demo; nullopt with a message on a bad command line.
  static std::optional<AppSession> ParseCommandLine(const QStringList& arguments, QString* error);

  // The whole start-up and the event loop; returns the exit code. Ends at once
  // (code 0) when another instance runs or the login is cancelled.
  int Run(const QStringList& arguments);

  // The login dialog while it is shown, then the main frame while it is open.
  CLogin* login() const;
  CMainFrame* mainFrame() const;

 private:
  void RaiseWindow();

  Prompter& prompter_;
  WorkspaceFactory factory_;
  SessionHook sessionHook_;
  QPointer<CLogin> login_;
  QPointer<CMainFrame> frame_;
};
