/*
 * Runs the start-up in a fixed order: parse the command line, let the session hook adjust the
 * session, take the single-instance lock, settle and create the data folder, load the accounts,
 * show the login modally, then build the main frame and workspace and run the event loop. Exit
 * codes are 2 for a bad command line, 1 for a hook or data-folder failure, 0 when another instance
 * holds the lock or the login is cancelled, and otherwise the event loop's code. login_ and frame_
 * are guarded pointers, so RaiseWindow finds whichever window currently exists.
 */
#include "workspace/CSolmaranApp.h"

#include <QApplication>
#include <QCommandLineParser>

#include "workspace/AccountStore.h"
#include "workspace/CLogin.h"
#include "workspace/CMainFrame.h"
#include "workspace/DataDirectory.h"
#include "workspace/Prompter.h"
#include "workspace/SingleInstance.h"
#include "workspace/WorkspaceCommands.h"

CSolmaranApp::CSolmaranApp(Prompter& prompter, WorkspaceFactory factory, SessionHook sessionHook)
    : prompter_(prompter), factory_(std::move(factory)), sessionHook_(std::move(sessionHook)) {}

CSolmaranApp::~CSolmaranApp() = default;

// parse() reports an unknown option as an error instead of exiting the process, so Run decides the
// exit code.
std::optional<AppSession> CSolmaranApp::ParseCommandLine(const QStringList& arguments, QString* error) {
  QCommandLineParser parser;
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Folder of devinfo.db and alarmlog.txt."), QStringLiteral("DIR"));
  const QCommandLineOption demo(QStringLiteral("demo"),
                                QStringLiteral("Open a simulated demo head-end, apart from your own inventory."));
  parser.addOption(dataDir);
  parser.addOption(demo);
  if (!parser.parse(arguments)) {
    if (error) *error = parser.errorText();
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) {
    if (error) *error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    return std::nullopt;
  }
  // An option given with an empty value, as in --data-dir "", is refused here; an unset option
  // gives an empty value that simply leaves the choice to DataDirectory.
  if (parser.isSet(dataDir) && parser.value(dataDir).isEmpty()) {
    if (error) *error = QStringLiteral("--data-dir needs a folder.");
    return std::nullopt;
  }
  AppSession session;
  session.demo = parser.isSet(demo);
  session.dataDirOption = parser.value(dataDir);
  return session;
}

int CSolmaranApp::Run(const QStringList& arguments) {
  QString error;
  auto session = ParseCommandLine(arguments, &error);
  if (!session) {
    qCritical("solmaran: %s", qPrintable(error));
    return 2;
  }
  // The hook runs before the instance lock and the data folder are settled, so an instance key,
  // folder or settings file it sets is the one used below.
  if (sessionHook_ && !sessionHook_(*session, &error)) {
    qCritical("solmaran: %s", qPrintable(error));
    return 1;
  }

  SingleInstance instance(session->instanceKey);
  if (!instance.Acquire()) return 0;  // the running one comes to the front
  // Connected only after the lock is held; `instance` lives until Run returns, so requests are
  // handled during both the login and the event loop.
  connect(&instance, &SingleInstance::raiseRequested, this, &CSolmaranApp::RaiseWindow);

  // A data folder already set by the hook is kept; only an empty one is chosen from the usual
  // sources.
  if (session->dataDirectory.isEmpty())
    session->dataDirectory = DataDirectory::Choose(DataDirectory::OfThisProcess(session->dataDirOption));
  if (!DataDirectory::Prepare(session->dataDirectory, &error)) {
    // No window exists yet, so the box has no parent.
    prompter_.Message(nullptr, error, {}, Prompter::Icon::kError);
    return 1;
  }

  AccountStore accounts(DefaultAccount::Load(), session->settingsFile);
  if (!accounts.defaults().IsValid())
    qWarning("solmaran: no default account in %s; only a stored account can log in",
             qPrintable(DefaultAccount::FilePath()));

  {
    // The dialog lives in this block only; login_ lets RaiseWindow bring it forward while exec()
    // blocks.
    CLogin login(accounts, prompter_);
    login_ = &login;
    const int answer = login.exec();
    login_ = nullptr;
    if (answer != QDialog::Accepted) return 0;
  }

  auto frame = std::make_unique<CMainFrame>(accounts, prompter_);
  frame_ = frame.get();
  // With no factory the workspace is null, and the frame then ignores the forwarded commands.
  std::unique_ptr<WorkspaceCommands> workspace = factory_ ? factory_(*frame, *session, accounts, prompter_) : nullptr;
  frame->setCommands(workspace.get());
  frame->show();
  const int code = QApplication::exec();
  frame.reset();  // panes first: they may still refer to the workspace
  workspace.reset();
  return code;
}

CLogin* CSolmaranApp::login() const { return login_; }
CMainFrame* CSolmaranApp::mainFrame() const { return frame_; }

void CSolmaranApp::RaiseWindow() {
  // The main frame is preferred; before the login starts both are null and nothing is raised.
  QWidget* window = frame_ ? static_cast<QWidget*>(frame_.data()) : static_cast<QWidget*>(login_.data());
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}
