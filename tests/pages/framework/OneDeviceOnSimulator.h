#pragma once
#include <QString>
#include <cstdint>
#include <string>

#include "../../workspace/WorkspaceTestSupport.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "model/InventoryFile.h"
#include "pages/framework/CPageHost.h"
#include "sim/DeviceSimulator.h"
#include "workspace/ScriptedPrompter.h"

// One simulated device of `typeCode` in a started workspace, online and
// selected, its pages shown in the page host: what the end-to-end page tests
// start from.
class OneDeviceOnSimulator {
  bool app_ = (QtTestApp(), true);  // before the workspace's widgets

 public:
  OneDeviceOnSimulator(std::uint16_t typeCode, std::uint32_t address, const std::string& name = "DEV")
      : workspace_(prompter, QString::fromStdString(dir_.path().string()), nullptr) {
    SimDeviceConfig config;
    config.name = name;
    config.typeCode = typeCode;
    config.address = address;
    std::string error;
    served = sim_.AddDevice(config, &error);
    EXPECT_TRUE(served) << error;
    EXPECT_TRUE(sim_.Start(&error)) << error;
    Inventory inventory;
    inventory.AddNode("Site");
    inventory.AddDevice("Site", {name, typeCode, address, served ? served->port() : std::uint16_t(0)}, nullptr);
    EXPECT_TRUE(SaveInventory(inventory, dir_.File("devinfo.db"), nullptr));
    EXPECT_TRUE(workspace_.Start({}));
    device = workspace_.inventory().FindDevicesByName(name).at(0);
    workspace_.engine().Poll();
    EXPECT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));
    host().show();
    workspace_.tree()->Select(device);
  }
  ~OneDeviceOnSimulator() {
    workspace_.Stop();
    sim_.Stop();
  }
  CPageHost& host() { return *workspace_.pageHost(); }
  // Shows the tab captioned `caption` and returns its page as `Page`.
  template <class Page>
  Page* Show(const QString& caption) {
    for (int tab = 0; tab < host().count(); ++tab)
      if (host().tabText(tab) == caption) {
        host().setCurrentIndex(tab);
        return qobject_cast<Page*>(host().widget(tab));
      }
    return nullptr;
  }

  ScriptedPrompter prompter;
  SimDevicePtr served;
  DevicePtr device;

 private:
  TempDir dir_;
  DeviceSimulator sim_;
  Workspace workspace_;
};
