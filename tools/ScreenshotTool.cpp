// Renders the main window on the demo head-end offscreen and writes PNG
// screenshots for the documentation, one page per family:
//   QT_QPA_PLATFORM=offscreen solmaran-screenshots OUTPUT_DIR
// It skips the login dialog, which is why it is a developer tool and not
// part of the program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/CPageHost.h"
#include "model/DeviceCatalogue.h"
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

// Pages of demo devices, as the documentation shows them: one per family
// and one per page kind of the larger families.
struct Shot {
  const char* device;     // demo device name
  const char* pageClass;  // its tab of this class
  const char* file;
  const char* press = nullptr;  // a button to press first, for pages that read on request only
  int pollMs = 0;               // time for a polled page to gather readings
};
constexpr Shot kShots[] = {
    {"QAM Modulator 306MHz", "CQamBaseView", "modulator-page.png"},
    {"Multiplexer Main", "CMuxChannelView", "multiplex-page.png"},
    {"Scrambler QAM", "Scrambler_qam", "scrambler-page.png"},
    {"Encoder SD 8CH", "CEncoderPublicView", "encoder-page.png"},
    {"IRD Multiplexer 6CH", "CDVBSMonitorView", "receiver-page.png"},
    {"ASI to SPTS Gateway", "CMultiIPout", "multi-ip-page.png"},
    {"IP-ASI Gateway A", "CIPGateWayView1", "gateway-page.png"},
    {"STB IR Controller", "CStbKeyCtrl", "stb-page.png"},
    {"QAM to QAM 4in1", "Cqam4", "qam4-page.png"},
    {"QAM to QAM 4in1", "Ctuner2qam", "transmodulator-source-page.png"},
    {"DVB-T2 Transmitter", "CDVBTView", "dvbt-page.png"},
    {"DTMB Transmodulator 6C", "Cdtmb4", "dtmb-page.png"},
    {"IP QAM Modulator", "Cqam16", "qam16-multiplex-page.png"},
    {"IRD Astra 19.2E", "CDVBSSystemView", "tuner-input-page.png"},
    {"CI Receiver Pay-TV", "CCAMIRDView", "ci-program-page.png"},
    {"Scrambler ASI", "CScrambleView", "asi-scrambler-page.png"},
    {"SAS QAM 4in1", "Cqam4_sas", "sas-scrambler-page.png"},
    {"Multiplexer Main", "CMuxPsiView", "psi-editor.png", "Get"},
    {"Multiplexer Main", "CMuxNitEditView", "nit-editor.png", "Get"},
    {"Multiplexer Main", "CMuxPidFilterView", "pid-filter-page.png"},
    {"Multiplexer Main", "CMuxMonitorView", "monitor-page.png", nullptr, 12000},
    {"IP Gateway Uplink", "CDVBS2signalMonitor", "signal-monitor-page.png"},
    {"4in1 QAM Satellite", "Cmuxip", "multi-input-page.png"},
    {"DTMB Modulator", "encoderHD4in1_av", "sd-module-page.png"},
};

// Presses the shown page's visible button of that caption; false when there is none.
bool Press(Workspace& workspace, const char* caption) {
  for (auto* button : workspace.pageHost()->currentWidget()->findChildren<QPushButton*>())
    if (button->isVisible() && button->text() == QString::fromLatin1(caption)) {
      button->click();
      return true;
    }
  return false;
}

// Selects the device and its tab of the page class; false when either is missing.
bool ShowPage(Workspace& workspace, const Shot& shot) {
  for (const auto& device : workspace.inventory().devices()) {
    if (device->deviceName != shot.device) continue;
    auto* item = workspace.tree()->ItemOf(device->id);
    const auto type = FindDeviceType(device->typeCode);
    if (!item || !type) return false;
    workspace.tree()->setCurrentItem(item);
    for (std::size_t tab = 0; tab < type->tabCount(); ++tab)
      if (type->tab(tab).pageClass == shot.pageClass) {
        workspace.pageHost()->setCurrentIndex(int(tab));
        return true;
      }
    return false;
  }
  return false;
}

// The shown page has read once its wait is over (pages that read without a
// wait have had the time a reply takes on loopback).
bool PageSettled(Workspace& workspace) {
  Wait(1500);
  return WaitFor(8000, [&] {
    auto* page = qobject_cast<CFormTemplateView*>(workspace.pageHost()->currentWidget());
    return page && !page->isBusy();
  });
}

bool Save(QWidget& window, const QString& path) {
  const bool ok = window.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

}  // namespace

// The offscreen platform's screen is 800x600 unless told otherwise; the main
// window is shown as it opens on a 1024x768 screen.
void UseSmallOffscreenScreen(QTemporaryFile& config) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::string_view(platform) != "offscreen") return;
  if (!config.open()) return;
  config.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

int main(int argc, char** argv) {
  QTemporaryFile screenConfig;
  UseSmallOffscreenScreen(screenConfig);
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
  frame->show();
  workspace->Start(QString());

  // The first poll goes out after five seconds; give the replies and the
  // silent device's offline event time to show.
  Wait(6500);
  // The head-end as it comes up, nothing selected yet.
  bool ok = Save(*frame, QDir(out).filePath("main-window.png"));
  for (const Shot& shot : kShots) {
    if (!ShowPage(*workspace, shot) || !PageSettled(*workspace) ||
        (shot.press && (!Press(*workspace, shot.press) || !PageSettled(*workspace)))) {
      std::fprintf(stderr, "%s: the %s page did not show\n", shot.device, shot.pageClass);
      ok = false;
      continue;
    }
    Wait(shot.pollMs);
    // A page may have stretched the window; show each at the same size.
    frame->resize(1280, 900);
    Wait(200);
    ok = Save(*frame, QDir(out).filePath(shot.file)) && ok;
  }
  frame.reset();
  workspace.reset();
  return ok ? 0 : 1;
}
