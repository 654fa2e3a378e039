#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "link/LinkEngine.h"
#include "pages/framework/CPageHost.h"
#include "workspace/AccountStore.h"
#include "workspace/CMainFrame.h"
#include "workspace/DefaultAccount.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"
#include "workspace/Workspace.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "workspace_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// An inventory of `count` devices over 20 nodes, in a fresh folder.
std::filesystem::path MakeDataDir(int count) {
  const auto dir = std::filesystem::temp_directory_path() / ("solmaran-bench-" + std::to_string(count));
  std::filesystem::create_directories(dir);
  Inventory inventory;
  for (int i = 0; i < count; ++i) {
    const std::string node = "Node " + std::to_string(i % 20);
    inventory.AddNode(node);
    inventory.AddDevice(node, {"Device " + std::to_string(i), 0x4101, 0x7F000000u + 0x100u + std::uint32_t(i), 2009},
                        nullptr);
  }
  SaveInventory(inventory, (dir / kInventoryFileName).string(), nullptr);
  return dir;
}

// From constructing the main frame to a shown window with the inventory
// loaded, the page host's tab records for every catalogue row made and the
// link engine running: what the operator waits for after logging in.
void BM_MainWindowStartAndShow(benchmark::State& state) {
  App();
  const auto dir = MakeDataDir(int(state.range(0)));
  const QString dataDir = QString::fromStdString(dir.string());
  ScriptedPrompter prompter;
  AccountStore account(DefaultAccount{}, dataDir + "/solmaran.ini");
  for (auto _ : state) {
    auto frame = std::make_unique<CMainFrame>(account, prompter);
    auto workspace = std::make_unique<Workspace>(prompter, dataDir, nullptr);
    frame->setPanes(workspace->tree(), workspace->infoList(), workspace->pageHost(), workspace->alarmList());
    frame->setCommands(workspace.get());
    workspace->Start({});
    frame->show();
    QApplication::processEvents();
    if (workspace->pageHost()->tabRecordCount() != 303) state.SkipWithError("page host incomplete");
    benchmark::DoNotOptimize(workspace->inventory().devices().size());
    state.PauseTiming();
    // The frame owns the panes and goes first, as in the program.
    workspace->Stop();
    frame.reset();
    workspace.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MainWindowStartAndShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
