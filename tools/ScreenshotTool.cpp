// Renders the main window on the demo head-end offscreen and writes PNG
// screenshots for the documentation:
//   QT_QPA_PLATFORM=offscreen solmaran-screenshots OUTPUT_DIR
// It skips the login dialog, which is why it is a developer tool and not
// part of the program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/CPageHost.h"
#include "workspace/AccountStore.h"
#include "workspace/CDevTreeView.h"
#include "workspace/CMainFrame.h"
#include "workspace/DefaultAccount.h"
#include "sim/DemoSession.h"
#include "workspace/QtPrompter.h"
#include "workspace/Workspace.h"

namespace {

void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Waits until `done` holds or `ms` have passed; tells which.
template <class Done>
bool WaitFor(int ms, Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// The modulator page has filled once a read reply showed a frequency.
bool PageFilled(Workspace& workspace) {
  auto* page = qobject_cast<CFormTemplateView*>(workspace.pageHost()->currentWidget());
  if (!page || page->isBusy()) return false;
  auto* frequency = page->controlAs<QLineEdit>(1010);
  return frequency && !frequency->text().isEmpty();
}

bool Save(QWidget& window, const QString& path) {
  const bool ok = window.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: solmaran-screenshots OUTPUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  std::string error;
  auto demo = StartDemo(&error);
  if (!demo) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  const QString dataDir = QString::fromStdString(demo->dataDir());
  QtPrompter prompter;
  AccountStore account(DefaultAccount::Load(), QDir(dataDir).filePath("solmaran.ini"));
  auto frame = std::make_unique<CMainFrame>(account, prompter);
  auto workspace = std::make_unique<Workspace>(prompter, dataDir, [](const QString&) {});
  frame->setPanes(workspace->tree(), workspace->infoList(), workspace->pageHost(), workspace->alarmList());
  frame->setCommands(workspace.get());
  QObject::connect(workspace.get(), &Workspace::statusMessageChanged, frame.get(), &CMainFrame::setStatusText);
  frame->resize(1024, 768);
  frame->show();
  workspace->Start(QString());

  // The first poll goes out after five seconds; give the replies and the
  // silent device's offline event time to show.
  Wait(6500);
  // The head-end as it comes up, nothing selected yet.
  bool ok = Save(*frame, QDir(out).filePath("main-window.png"));
  // Select the first QAM modulator so its pages and information show.
  for (const auto& device : workspace->inventory().devices()) {
    if (device->typeCode == 0x4101) {
      if (auto* item = workspace->tree()->ItemOf(device->id)) workspace->tree()->setCurrentItem(item);
      break;
    }
  }
  // The Modulator tab with the settings read from the simulated device.
  if (WaitFor(5000, [&] { return PageFilled(*workspace); })) {
    Wait(200);
    ok = Save(*frame, QDir(out).filePath("modulator-page.png")) && ok;
  } else {
    std::fprintf(stderr, "the modulator page did not fill\n");
    ok = false;
  }
  frame.reset();
  workspace.reset();
  return ok ? 0 : 1;
}
