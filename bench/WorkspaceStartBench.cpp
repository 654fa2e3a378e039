#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSplitter>
#include <filesystem>

#include "link/LinkEngine.h"
#include "workspace/InventoryFile.h"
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

// From constructing the workspace to its panes shown with the inventory
// loaded and the link engine running.
void BM_WorkspaceStartAndShow(benchmark::State& state) {
  App();
  const auto dir = MakeDataDir(int(state.range(0)));
  ScriptedPrompter prompter;
  for (auto _ : state) {
    Workspace workspace(prompter, QString::fromStdString(dir.string()), nullptr);
    QSplitter window;
    window.addWidget(workspace.tree());
    window.addWidget(workspace.infoList());
    window.addWidget(workspace.pageHost());
    window.addWidget(workspace.alarmList());
    window.resize(1024, 768);
    workspace.Start({});
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(workspace.inventory().devices().size());
    state.PauseTiming();
    workspace.Stop();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WorkspaceStartAndShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
