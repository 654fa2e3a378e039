/*
 * Tests start-up: the single-instance lock, the choice and creation of the data folder,
 * command-line parsing, and whole CSolmaranApp::Run sessions. The Run tests give the app a
 * ScriptedPrompter, a builder that records whether the main frame was built, and a SealedSession
 * hook. The hook sends settings, data and the instance key to temporary places. A QTimer fires
 * every 20 ms and presses the dialog buttons while Run's event loop is going, and Run returns once
 * the login is cancelled or the main frame is closed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QUuid>

#include "QtTestSupport.h"
#include "workspace/CLogin.h"
#include "workspace/CMainFrame.h"
#include "workspace/CSolmaranApp.h"
#include "workspace/DataDirectory.h"
#include "workspace/ScriptedPrompter.h"
#include "workspace/SingleInstance.h"
#include "workspace/WorkspaceCommands.h"

namespace {

// A fresh key per test keeps locks from other tests, or from earlier runs, out of the way.
QString UniqueKey() { return "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() { QtTestApp(); }
  TempDir dir_;
};

TEST_F(StartUpTest, SecondInstanceIsRefusedAndTheFirstAskedToRaise) {
  const QString key = UniqueKey();
  SingleInstance first(key);
  int raises = 0;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&raises] { ++raises; });
  ASSERT_TRUE(first.Acquire());

  SingleInstance second(key);
  EXPECT_FALSE(second.Acquire());
  EXPECT_FALSE(second.IsPrimary());
  // The raise request reaches the first instance asynchronously, so events are processed until it
  // has been counted once.
  EXPECT_TRUE(ProcessEventsUntil([&] { return raises == 1; })) << raises;

  // Another key is another family (the demo beside a normal instance).
  SingleInstance other(UniqueKey());
  EXPECT_TRUE(other.Acquire());
}

TEST_F(StartUpTest, InstanceLockIsFreedWhenTheFirstEnds) {
  const QString key = UniqueKey();
  {
    SingleInstance first(key);
    ASSERT_TRUE(first.Acquire());
  }
  SingleInstance next(key);
  EXPECT_TRUE(next.Acquire());
}

// The lock is written by hand for a process that has already ended. Acquire must treat it as stale
// instead of refusing.
TEST_F(StartUpTest, LockLeftByACrashedInstanceDoesNotBlock) {
  const QString key = UniqueKey();
  SingleInstance probe(key);
  // A lock file naming a process that has ended, as a crash leaves it.
  QProcess ended;
  ended.start("true", {});
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 pid = ended.processId();
  // Waiting for the process to finish makes sure the recorded pid no longer names a running
  // process.
  ASSERT_TRUE(ended.waitForFinished());
  QFile lock(probe.lockFileName());
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
  lock.write(QByteArray::number(pid) + "\nsolmaran\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();

  SingleInstance next(key);
  EXPECT_TRUE(next.Acquire());
}

TEST_F(StartUpTest, DataDirectoryPrecedence) {
  const QString writable = QString::fromStdString(dir_.path().string());
  const QString missing = writable + "/no-such-folder";
  struct Case {
    const char* name;
    DataDirectory::Sources sources;
    QString expected;
  } cases[] = {
      {"option first", {"/opt/a", "/opt/b", writable, "/home/u/.local/share"}, "/opt/a"},
      {"then environment", {"", "/opt/b", writable, "/home/u/.local/share"}, "/opt/b"},
      {"then program folder", {"", "", writable, "/home/u/.local/share"}, writable},
      {"user folder when program folder unusable", {"", "", missing, "/home/u/.local/share"}, "/home/u/.local/share"},
      {"relative option made absolute", {"data/x/..", "", writable, ""}, QDir::current().absoluteFilePath("data")},
  };
  for (const Case& c : cases) EXPECT_EQ(DataDirectory::Choose(c.sources), c.expected) << c.name;
}

TEST_F(StartUpTest, DataDirectoryIsCreatedOrRefused) {
  const QString nested = QPath(dir_, "a/b/c");
  QString error;
  EXPECT_TRUE(DataDirectory::Prepare(nested, &error));
  EXPECT_TRUE(QFileInfo(nested).isDir());
  WriteBytes(dir_.File("file"), {'x'});
  // Refused when the path is an existing file. The path below that file fails too, with some
  // non-empty error.
  EXPECT_FALSE(DataDirectory::Prepare(QPath(dir_, "file"), &error));
  EXPECT_TRUE(error.contains("not a folder")) << error.toStdString();
  EXPECT_FALSE(DataDirectory::Prepare(QPath(dir_, "file/sub"), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(StartUpTest, CommandLine) {
  struct Case {
    QStringList arguments;
    bool valid;
    bool demo;
    QString dataDir;
  } cases[] = {
      {{}, true, false, ""},
      {{"--demo"}, true, true, ""},
      {{"--data-dir", "/srv/nms"}, true, false, "/srv/nms"},
      {{"--data-dir=/srv/nms", "--demo"}, true, true, "/srv/nms"},
      {{"--data-dir"}, false, false, ""},
      {{"--data-dir", ""}, false, false, ""},
      {{"--bogus"}, false, false, ""},
      {{"stray.db"}, false, false, ""},
  };
  for (const Case& c : cases) {
    QString error;
    // Like a real argv, the program name comes first and is not treated as an argument.
    const auto session = CSolmaranApp::ParseCommandLine(QStringList{"solmaran"} + c.arguments, &error);
    const std::string what = c.arguments.join(' ').toStdString();
    ASSERT_EQ(session.has_value(), c.valid) << what;
    if (!c.valid) {
      EXPECT_FALSE(error.isEmpty()) << what;
      continue;
    }
    EXPECT_EQ(session->demo, c.demo) << what;
    EXPECT_EQ(session->dataDirOption, c.dataDir) << what;
    // The instance key is the same for every valid command line here, --demo included.
    EXPECT_EQ(session->instanceKey, "NMS") << what;
  }
}

// A session of its own: temporary settings, data folder and instance key.
CSolmaranApp::SessionHook SealedSession(const TempDir& dir, const QString& key, AppSession* seen) {
  // dir is captured by reference, so the TempDir must outlive the app, as the fixture's dir_ does.
  // Returning true lets start-up go on. *seen receives the session as the hook leaves it,
  // including whatever was parsed from the command line.
  return [&dir, key, seen](AppSession& session, QString*) {
    session.settingsFile = QPath(dir, "settings/solmaran.ini");
    session.dataDirectory = QPath(dir, "data");
    session.instanceKey = key;
    *seen = session;
    return true;
  };
}

TEST_F(StartUpTest, StartsWithoutLoginWhenAnotherInstanceRuns) {
  const QString key = UniqueKey();
  SingleInstance running(key);
  int raises = 0;
  QObject::connect(&running, &SingleInstance::raiseRequested, [&raises] { ++raises; });
  ASSERT_TRUE(running.Acquire());

  ScriptedPrompter prompter;
  bool built = false;
  AppSession seen;
  CSolmaranApp app(
      prompter, [&built](CMainFrame&, const AppSession&, AccountStore&, Prompter&) {
        built = true;
        return std::unique_ptr<WorkspaceCommands>();
      },
      SealedSession(dir_, key, &seen));
  // Run ends with 0 at once, because running already holds the key. seen.demo shows the hook still
  // saw the parsed options, while the builder was never called and the data folder was never
  // created.
  EXPECT_EQ(app.Run({"solmaran", "--demo"}), 0);
  EXPECT_TRUE(seen.demo);
  EXPECT_FALSE(built);
  EXPECT_TRUE(ProcessEventsUntil([&] { return raises == 1; }));
  EXPECT_FALSE(QFileInfo::exists(QPath(dir_, "data"))) << "nothing is prepared for an instance that ends";
}

TEST_F(StartUpTest, LoginThenMainFrameWithTheWorkspacePanes) {
  // The default account comes from this file, named in the environment. It is unset after Run so
  // later tests don't see it.
  qputenv("SOLMARAN_DEFAULTS_FILE", WriteDefaultsFile(dir_, "korbu", "korbu").toUtf8());
  ScriptedPrompter prompter;
  AppSession seen, built;
  QWidget* tree = nullptr;
  CSolmaranApp app(
      prompter,
      [&](CMainFrame& frame, const AppSession& session, AccountStore&, Prompter&) {
        built = session;
        tree = new QWidget;
        frame.setPanes(tree, new QWidget, new QWidget, new QWidget);
        return std::unique_ptr<WorkspaceCommands>();
      },
      SealedSession(dir_, UniqueKey(), &seen));

  // Drives the dialogs as an operator would: a wrong password first, then the
  // preset default account; then closes the main window.
  bool loginSeen = false, frameSeen = false;
  QTimer driver;
  // On the first visible login, one tick presses OK with "wrong", which must bring up the one
  // error message, and then presses OK again with the right password. Later ticks press OK again
  // for as long as the dialog stays visible.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (CLogin* login = app.login(); login && login->isVisible()) {
      if (!loginSeen) {
        loginSeen = true;
        login->passwordEdit()->setText("wrong");
        login->okButton()->click();
        login->passwordEdit()->setText("korbu");
      }
      login->okButton()->click();
    } else if (CMainFrame* frame = app.mainFrame(); frame && frame->isVisible()) {
      // The builder's tree widget must have been put into the main splitter. Closing the frame is
      // what makes Run return.
      frameSeen = frame->mainSplitter()->findChildren<QWidget*>().contains(tree);
      frame->close();
    }
  });
  driver.start(20);
  EXPECT_EQ(app.Run({"solmaran"}), 0);
  qunsetenv("SOLMARAN_DEFAULTS_FILE");

  EXPECT_TRUE(loginSeen);
  EXPECT_TRUE(frameSeen);
  EXPECT_EQ(prompter.messages(), QStringList{"User name or password error!"});
  EXPECT_EQ(built.dataDirectory, QPath(dir_, "data"));
  EXPECT_TRUE(QFileInfo(QPath(dir_, "data")).isDir());
  EXPECT_EQ(app.mainFrame(), nullptr) << "the frame is gone when Run returns";
}

TEST_F(StartUpTest, CancelledLoginEndsTheProgram) {
  qputenv("SOLMARAN_DEFAULTS_FILE", WriteDefaultsFile(dir_, "korbu", "korbu").toUtf8());
  ScriptedPrompter prompter;
  AppSession seen;
  bool built = false;
  CSolmaranApp app(
      prompter, [&built](CMainFrame&, const AppSession&, AccountStore&, Prompter&) {
        built = true;
        return std::unique_ptr<WorkspaceCommands>();
      },
      SealedSession(dir_, UniqueKey(), &seen));
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    // Cancel ends Run with 0 and the main frame is never built.
    if (CLogin* login = app.login(); login && login->isVisible()) login->cancelButton()->click();
  });
  driver.start(20);
  EXPECT_EQ(app.Run({"solmaran"}), 0);
  qunsetenv("SOLMARAN_DEFAULTS_FILE");
  EXPECT_FALSE(built);
}

}  // namespace
