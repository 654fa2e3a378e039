/*
 * Runs the gateway pages end to end against the device simulator. SetUp serves one simulated
 * device per entry of kDevices, saves them to an inventory file in the workspace's directory,
 * starts the workspace and waits until each device is online. Each test selects a device, lets its
 * page finish the first read, changes controls and presses Set, then checks what the simulator
 * stored. It then clears the control and presses Get to see the value come back from the device.
 * Every test ends by requiring that no prompt was raised.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "../../workspace/WorkspaceTestSupport.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "link/LinkEngine.h"
#include "model/InventoryFile.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/framework/ListCombo.h"
#include "pages/receiver/C4e1_asi.h"
#include "pages/receiver/CASIDistributorView.h"
#include "pages/receiver/CDS3AdapterView.h"
#include "pages/receiver/CIPGateWayView1.h"
#include "pages/receiver/Casi2ip.h"
#include "sim/DeviceSimulator.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// The gateway lab on the simulator: one device per type, each page shown in
// turn through the page host as the operator selects its device.
class GatewayEndToEnd : public ::testing::Test {
 protected:
  // inputForm sets the simulated gateway's input form; the two IP-ASI devices share a type and
  // differ only in this.
  struct Served {
    const char* name;
    std::uint16_t typeCode;
    bool inputForm;
  };
  static constexpr Served kDevices[] = {
      {"IP-ASI A", 0x5104, false},
      {"IP-ASI B", 0x5104, true},
      {"ASI-IP", 0x5124, false},
      {"E1", 0x5109, false},
      {"DS3", 0x5101, false},
      {"Distributor", 0x7101, false},
  };

  void SetUp() override {
    QtTestApp();
    std::string error;
    Inventory inventory;
    inventory.AddNode("Gateway Lab");
    // Each device takes the next address, so all six are distinct.
    std::uint32_t address = 0x7F000061;
    for (const Served& s : kDevices) {
      SimDeviceConfig config;
      config.name = s.name;
      config.typeCode = s.typeCode;
      config.address = address++;
      config.gatewayInputForm = s.inputForm;
      const SimDevicePtr device = sim.AddDevice(config, &error);
      ASSERT_TRUE(device) << error;
      served[s.name] = device;
      // The inventory records each simulated device's own port, so the workspace reaches that
      // device.
      inventory.AddDevice("Gateway Lab", {s.name, s.typeCode, config.address, device->port()}, nullptr);
    }
    ASSERT_TRUE(sim.Start(&error)) << error;
    ASSERT_TRUE(SaveInventory(inventory, dir.File("devinfo.db"), nullptr));
    // The workspace is made only after the simulator has started and the inventory has been saved
    // in the directory it is given.
    workspace = std::make_unique<Workspace>(prompter, QString::fromStdString(dir.path().string()), nullptr);
    ASSERT_TRUE(workspace->Start({}));
    workspace->engine().Poll();
    for (const Served& s : kDevices) {
      const DevicePtr d = workspace->inventory().FindDevicesByName(s.name).at(0);
      ASSERT_TRUE(ProcessEventsUntil([&] { return d->isOnline(); }));
    }
    workspace->pageHost()->show();
  }
  void TearDown() override {
    // workspace is null if SetUp failed before creating it; it is stopped before the simulator it
    // talks to.
    if (workspace) workspace->Stop();
    sim.Stop();
  }

  // The device's one page, shown, its first read done.
  template <class Page>
  Page* Open(const char* name) {
    // Selecting the device fills the page host with its pages; tab 0 holds its page, and
    // qobject_cast gives null when that page is another class.
    const DevicePtr d = workspace->inventory().FindDevicesByName(name).at(0);
    workspace->tree()->Select(d);
    CPageHost& host = *workspace->pageHost();
    host.setCurrentIndex(0);
    auto* page = qobject_cast<Page*>(host.widget(0));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    // Bit 0 of readFlags, together with the page being idle, is taken to mean the first read is
    // done.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && (page->readFlags() & 1); }));
    return page;
  }
  template <class Page>
  static void Press(Page* page, int id) {
    page->template controlAs<QPushButton>(id)->click();
    // Waits until the page is no longer busy, so the reply to the pressed command has been
    // handled.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  }
  template <class Page>
  static QString Text(Page* page, int id) {
    // Controls are either edits or labels; controlAs gives null for the wrong type, so the label
    // is tried next.
    if (auto* edit = page->template controlAs<QLineEdit>(id)) return edit->text();
    return page->template controlAs<QLabel>(id)->text();
  }

  TempDir dir;
  DeviceSimulator sim;
  std::map<std::string, SimDevicePtr> served;
  ScriptedPrompter prompter;
  std::unique_ptr<Workspace> workspace;
};

TEST_F(GatewayEndToEnd, IpAsiGatewaysOfBothFormsFillSetReadBackAndShowStatus) {
  using V = CIPGateWayView1;
  auto* page = Open<V>("IP-ASI A");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(workspace->pageHost()->tabText(0), "IP-ASI Gateway");
  EXPECT_EQ(Text(page, V::kDestinationIp), "239.10.0.1");
  EXPECT_FALSE(page->control(V::kInput2Ip)->isHidden());
  page->controlAs<QLineEdit>(V::kDestinationPort)->setText("4321");
  page->controlAs<QLineEdit>(V::kGatewayIp)->setText("192.168.10.254");
  Press(page, V::kSetButton);
  const auto stored = served["IP-ASI A"]->StoredSetting(0x59);
  ASSERT_TRUE(stored);
  // The IP-ASI gateway stores a 102-byte setting under 0x59.
  EXPECT_EQ(stored->size(), 102u);
  // Clearing the field first means the text seen after Get came from the device.
  page->controlAs<QLineEdit>(V::kDestinationPort)->clear();
  Press(page, V::kGetButton);
  EXPECT_EQ(Text(page, V::kDestinationPort), "4321");
  EXPECT_EQ(Text(page, V::kGatewayIp), "192.168.10.254");
  // Status comes apart from the read, so the test waits up to 5000 ms for a bitrate.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !Text(page, V::kAsiToIpBitrate).isEmpty(); }, 5000));
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kAsiToIpLamp)->isOn());

  page = Open<V>("IP-ASI B");
  ASSERT_NE(page, nullptr);
  // The input-form gateway shows the mode combo and hides the destination IP.
  EXPECT_FALSE(page->control(V::kModeCombo)->isHidden());
  EXPECT_TRUE(page->control(V::kDestinationIp)->isHidden());
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
}

TEST_F(GatewayEndToEnd, AsiIpGatewaySetsAChannelAndReadsItBack) {
  using V = Casi2ip;
  auto* page = Open<V>("ASI-IP");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, V::kDestinationIp + 2), "239.20.0.3");
  page->controlAs<QLineEdit>(V::kPort + 2)->setText("2002");
  Press(page, V::kSetButton);
  const auto stored = served["ASI-IP"]->StoredSetting(0x59);
  ASSERT_TRUE(stored);
  // 993 = 1 + 8*124: the leading byte plus eight 124-byte channel records.
  EXPECT_EQ(stored->size(), 993u);
  page->controlAs<QLineEdit>(V::kPort + 2)->clear();
  Press(page, V::kGetButton);
  EXPECT_EQ(Text(page, V::kPort + 2), "2002");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !Text(page, V::kBitrate).isEmpty(); }, 5000));
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kLockLamp)->isOn());
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
}

TEST_F(GatewayEndToEnd, AdaptersAndDistributorSetAndReadBack) {
  {
    using V = C4e1_asi;
    auto* page = Open<V>("E1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->controlAs<ListCombo>(V::kModeCombo)->currentText(), "3*E1");
    page->controlAs<ListCombo>(V::kModeCombo)->setCurrentIndex(1);
    Press(page, V::kSetButton);
    // Index 1 is stored as the byte 2, the index plus one.
    EXPECT_EQ(served["E1"]->StoredSetting(0x34), (std::vector<std::uint8_t>{2}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Text(page, V::kAsiToE1Bitrate).isEmpty(); }, 5000));
  }
  {
    using V = CDS3AdapterView;
    auto* page = Open<V>("DS3");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->controlAs<ListCombo>(V::kDs3ToAsiCombo)->currentText(), "DS3-->6");
    page->controlAs<ListCombo>(V::kAsiToDs3Combo)->setCurrentIndex(6);
    Press(page, V::kSetButton);
    page->controlAs<ListCombo>(V::kAsiToDs3Combo)->setCurrentIndex(0);
    Press(page, V::kGetButton);
    // Index 6 was written, so after Get the combo reads DS3-->7 and not the index 0 that was set
    // just before.
    EXPECT_EQ(page->controlAs<ListCombo>(V::kAsiToDs3Combo)->currentText(), "DS3-->7");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Text(page, V::kDs3ToAsiBitrate).isEmpty(); }, 5000));
  }
  {
    using V = CASIDistributorView;
    auto* page = Open<V>("Distributor");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page, V::kBitrateEdit), "40");
    page->controlAs<QLineEdit>(V::kBitrateEdit)->setText("45");
    // The distributor's write does not make the page busy, so the test clicks directly and waits
    // for the simulator to store 0x34, instead of using Press.
    page->controlAs<QPushButton>(V::kSetButton)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return served["Distributor"]->StoredSetting(0x34).has_value(); }));
    page->controlAs<QLineEdit>(V::kBitrateEdit)->clear();
    page->controlAs<QPushButton>(V::kGetButton)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Text(page, V::kBitrateEdit) == "45"; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Text(page, V::kInput1Rates).isEmpty(); }, 5000));
  }
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
}

}  // namespace
