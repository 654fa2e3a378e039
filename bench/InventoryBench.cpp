/*
 * Measures loading and saving an inventory file of 100,000 devices spread over 100 nodes of 1,000
 * each. Each benchmark writes the file into the temporary folder before timing starts and removes
 * it when it ends.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/InventoryFile.h"

namespace {

constexpr int kDevices = 100000;

std::string MakeFile() {
  const auto path = (std::filesystem::temp_directory_path() / "solmaran-bench-devinfo.db").string();
  Inventory inv;
  for (int n = 0; n < 100; ++n) {
    auto node = inv.AddNode("Node " + std::to_string(n)).first;
    for (int d = 0; d < kDevices / 100; ++d) {
      const std::uint32_t ip = 0x7F000000u + std::uint32_t(n * (kDevices / 100) + d + 1);
      inv.AddDevice(node, {"Device " + std::to_string(d), 0x4101, ip, 2009}, nullptr);
    }
  }
  SaveInventory(inv, path, nullptr);
  return path;
}

void LoadInventory100k(benchmark::State& state) {
  const auto path = MakeFile();
  for (auto _ : state) {
    Inventory inv;
    const auto r = LoadInventory(inv, path, nullptr);
    // A load that yields any other device count marks the run as failed instead of timing a
    // partial load.
    if (r.devicesAdded != kDevices) state.SkipWithError("wrong device count");
    benchmark::DoNotOptimize(inv.devices().data());
  }
  std::filesystem::remove(path);
}

void SaveInventory100k(benchmark::State& state) {
  const auto path = MakeFile();
  Inventory inv;
  // The inventory saved in every iteration is this reloaded one, written over the same path each
  // time.
  LoadInventory(inv, path, nullptr);
  for (auto _ : state)
    if (!SaveInventory(inv, path, nullptr)) state.SkipWithError("save failed");
  std::filesystem::remove(path);
}

BENCHMARK(LoadInventory100k)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveInventory100k)->Unit(benchmark::kMillisecond);

}  // namespace
