/*
 * Drives a Workspace through its operator commands with scripted dialogs and prompts, then checks
 * the tree, the side lists, the device pages, the inventory file and the remembered path. The
 * fixture builds the workspace over a temp folder whose devinfo.db is the default file, records
 * every path the workspace asks to remember, and wraps the workspace in ScriptedDialogs so its
 * Add, Edit, Import and Export dialogs are answered with queued values. A typical test writes an
 * inventory with WriteInventory, calls Start, selects items through the tree and then calls a
 * command. DeviceNamesInFile reads the saved file back one fixed-size record at a time to show
 * exactly what was written.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <memory>

#include "QtTestApp.h"
#include "link/LinkEngine.h"
#include "pages/framework/CFormTemplateView.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"
#include "workspace/CDevInfoListView.h"
#include "workspace/CDevTreeView.h"
#include "model/DeviceCatalogue.h"
#include "model/DeviceRecord.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// Names of the devices recorded in an inventory file, in file order
// (node-only records hold none).
std::vector<std::string> DeviceNamesInFile(const std::string& path) {
  std::vector<std::string> names;
  const auto bytes = ReadBytes(path);
  // The loop stops at the last whole record, so a trailing partial record is ignored; records with
  // an empty device name belong to nodes alone and are skipped.
  for (std::size_t at = 0; at + DeviceRecord::kSize <= bytes.size(); at += DeviceRecord::kSize)
    if (auto name = DeviceRecord::Parse(bytes.data() + at).deviceName; !name.empty()) names.push_back(name);
  return names;
}

void WriteInventory(const std::string& path, const std::vector<std::pair<std::string, std::string>>& nodeAndDevice) {
  Inventory inventory;
  std::uint8_t host = 100;
  for (const auto& [node, device] : nodeAndDevice) {
    // AddNode runs for every pair, even when a node name repeats as in {North, A}, {North, B}; the
    // tests expect such a file to load as a single node.
    inventory.AddNode(node);
    inventory.AddDevice(node, {device, 0x1101, 0x7F000000u | host++, 2009}, nullptr);
  }
  // ASSERT inside a void helper returns only from the helper, so the calling test keeps running
  // even when the save fails.
  ASSERT_TRUE(SaveInventory(inventory, path, nullptr));
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtTestApp();
    // The callback records each path the workspace asks to remember, including the empty QString
    // that a plain Save passes.
    workspace = std::make_unique<Workspace>(prompter, QString::fromStdString(dir.path().string()),
                                            [this](const QString& path) { remembered << path; });
    // ScriptedDialogs answers the dialogs this workspace opens with the values queued by Node and
    // Device, and keeps a count and the titles of those shown.
    dialogs = std::make_unique<ScriptedDialogs>(*workspace);
  }
  std::string DefaultFile() const { return dir.File("devinfo.db"); }
  CDevTreeView& tree() { return *workspace->tree(); }
  void SelectNode(const std::string& name) { tree().Select(workspace->inventory().FindNode(name)); }
  // Takes the first device with that name; at(0) throws when there is none.
  DevicePtr Device(const std::string& name) { return workspace->inventory().FindDevicesByName(name).at(0); }

  TempDir dir;
  ScriptedPrompter prompter;
  QStringList remembered;
  std::unique_ptr<Workspace> workspace;
  std::unique_ptr<ScriptedDialogs> dialogs;
};

TEST_F(WorkspaceTest, FileIsWrittenAfterAddDeviceAndEditOnly) {
  ASSERT_TRUE(workspace->Start({}));
  dialogs->Node("North");
  workspace->AddNode();
  EXPECT_FALSE(std::filesystem::exists(DefaultFile()));  // Add Node does not write

  SelectNode("North");
  dialogs->Device("Enc 1", "SD 1CH MPEG2 Encoder", "127.0.0.41");
  workspace->AddDevice();
  // A single Add Device writes the whole inventory to the default file.
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), std::vector<std::string>{"Enc 1"});

  dialogs->Node("Empty site");
  workspace->AddNode();
  // The new node is selected, so a device added next goes into it; its name is whole in the tooltip.
  ASSERT_TRUE(tree().SelectedNode());
  EXPECT_EQ(tree().SelectedNode()->name, "Empty site");
  EXPECT_EQ(tree().ItemOf(tree().SelectedNode())->toolTip(0), "Empty site");
  SelectNode("North");
  dialogs->Device("Enc 2", "SD 1CH MPEG2 Encoder", "127.0.0.42");
  workspace->AddDevice();
  // A node without devices is written as a record of its own.
  Inventory reread;
  // Empty site has no device, yet it comes back as a node, stored after North.
  ASSERT_TRUE(LoadInventory(reread, DefaultFile(), nullptr).opened);
  ASSERT_EQ(reread.nodes().size(), 2u);
  EXPECT_EQ(reread.nodes()[0]->name, "North");
  EXPECT_EQ(reread.nodes()[1]->name, "Empty site");

  tree().Select(Device("Enc 1"));
  // Picking the type by its name in the edit dialog changes the device's typeCode, checked below
  // as 0x1105.
  dialogs->Device("Enc 1 renamed", "HD 1CH MPEG4 Encoder", "127.0.0.43", "2010");
  workspace->EditItem();
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), (std::vector<std::string>{"Enc 1 renamed", "Enc 2"}));
  EXPECT_EQ(tree().ItemOf(Device("Enc 1 renamed")->id)->text(0), "Enc 1 renamed");
  EXPECT_EQ(Device("Enc 1 renamed")->typeCode, 0x1105);

  // Delete asks, removes, and does not write.
  tree().Select(Device("Enc 2"));
  prompter.AnswerConfirm(true);
  workspace->DeleteItem();
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.prompts()[0].kind, ScriptedPrompter::Prompt::kConfirm);
  EXPECT_EQ(prompter.prompts()[0].text, "Are you sure to delete 'Enc 2' ?");
  EXPECT_EQ(prompter.prompts()[0].caption, "Confirm");
  EXPECT_TRUE(workspace->inventory().FindDevicesByName("Enc 2").empty());
  // The file still lists Enc 2 because delete does not write; the writes after Add Device and Edit
  // never call the remember callback.
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), (std::vector<std::string>{"Enc 1 renamed", "Enc 2"}));
  EXPECT_TRUE(remembered.isEmpty());
}

TEST_F(WorkspaceTest, EditNodeRenamesItsDevicesAndWrites) {
  WriteInventory(DefaultFile(), {{"North", "A"}, {"North", "B"}});
  ASSERT_TRUE(workspace->Start({}));
  SelectNode("North");
  // The first edit only inspects the dialog, which must open with the Edit title and the current
  // name North already filled in.
  dialogs->Inspect([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Edit Frequency Node");
    EXPECT_EQ(dynamic_cast<CAddPlaceDlg&>(d).NodeName(), "North");
  });
  workspace->EditItem();
  dialogs->Node("East");
  workspace->EditItem();
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "East");
  Inventory reread;
  LoadInventory(reread, DefaultFile(), nullptr);
  ASSERT_EQ(reread.devices().size(), 2u);
  // Renaming a node rewrites the node name stored with each of its devices in the file.
  EXPECT_EQ(reread.devices()[0]->nodeName, "East");
  EXPECT_EQ(reread.devices()[1]->nodeName, "East");
}

TEST_F(WorkspaceTest, DeleteRules) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  dialogs->Node("Spare");
  workspace->AddNode();

  SelectNode("North");
  // A node that still holds devices is refused with a message and no confirmation; that message is
  // the single prompt recorded.
  workspace->DeleteItem();
  EXPECT_EQ(prompter.messages(), QStringList{"Please delete device first!"});
  EXPECT_EQ(prompter.prompts().size(), 1u);  // no confirmation

  // Cancel keeps the node; OK removes it.
  prompter.Clear();
  SelectNode("Spare");
  // No answer is scripted, so the confirmation counts as declined and Spare stays in the
  // inventory.
  workspace->DeleteItem();
  EXPECT_EQ(prompter.prompts().at(0).text, "Are you sure to delete 'Spare' ?");
  EXPECT_NE(workspace->inventory().FindNode("Spare"), nullptr);
  prompter.AnswerConfirm(true);
  workspace->DeleteItem();
  EXPECT_EQ(workspace->inventory().FindNode("Spare"), nullptr);
  EXPECT_EQ(tree().topLevelItemCount(), 1);
}

TEST_F(WorkspaceTest, SelectingADeviceFillsTheListsAndDeletingItClearsThem) {
  WriteInventory(DefaultFile(), {{"North", "A"}, {"North", "B"}});
  ASSERT_TRUE(workspace->Start({}));
  QStringList status;
  // Collects every status message the workspace emits from here on.
  QObject::connect(workspace.get(), &Workspace::statusMessageChanged, [&](const QString& t) { status << t; });
  CDevInfoListView& info = *workspace->infoList();

  SelectNode("North");
  // Selecting a node emits no status and leaves the info list empty.
  EXPECT_TRUE(status.isEmpty());
  EXPECT_EQ(info.Information(CDevInfoListView::kName), "");

  const DevicePtr b = Device("B");
  tree().Select(b);
  // The status joins the node name and the device name with ->.
  EXPECT_EQ(status, QStringList{"Selected device:North->B"});
  EXPECT_EQ(info.Information(CDevInfoListView::kName), "B");
  EXPECT_EQ(info.Information(CDevInfoListView::kIpAddress), "127.0.0.101");
  const std::uint8_t code[] = {0x12, 0x34};
  // The code row is filled here so the delete below can show that it keeps its text.
  info.ShowDeviceCode(*b, code);

  prompter.AnswerConfirm(true);
  workspace->DeleteItem();
  // Deleting the selected device posts an empty status, empties every row before kCode and leaves
  // the code row at 3412.
  EXPECT_EQ(status.last(), "");
  for (int row = 0; row < CDevInfoListView::kCode; ++row) EXPECT_EQ(info.item(row, 1)->text(), "") << row;
  EXPECT_EQ(info.Information(CDevInfoListView::kCode), "3412");
  EXPECT_EQ(workspace->SelectedDevice(), nullptr);
}

TEST_F(WorkspaceTest, DeletingADeviceWhoseTypeWasEditedTakesAwayTheTabsItWasShownWith) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  const DevicePtr a = Device("A");
  tree().Select(a);
  CPageHost& host = *workspace->pageHost();
  // The type position the pages were built for is kept before the edit gives the device another
  // type.
  const int shownType = host.shownTypePosition();
  ASSERT_GT(host.count(), 0);
  dialogs->Device("A", "ASI QAM Modulator", "127.0.0.100");
  workspace->EditItem();
  ASSERT_EQ(a->typeCode, 0x4101);
  prompter.AnswerConfirm(true);
  workspace->DeleteItem();
  EXPECT_EQ(host.count(), 0);
  // Every page built for the old type must be unbound, even though the device's type has changed
  // since; tabs that have no page are skipped.
  for (std::size_t i = 0; i < DeviceTypes()[std::size_t(shownType)].tabCount(); ++i)
    if (CFormTemplateView* page = host.ExistingPage(shownType, i)) {
      EXPECT_EQ(page->boundDevice(), nullptr) << i;
    }
}

TEST_F(WorkspaceTest, AddDeviceNeedsASelectionAndWarnsAboutAddressConflicts) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  // With nothing selected no dialog opens and nothing is added.
  workspace->AddDevice();
  EXPECT_EQ(dialogs->shown(), 0);

  // With a device selected, the new one goes to that device's node.
  tree().Select(Device("A"));
  dialogs->Device("Twin", "ASI QAM Modulator", "127.0.0.100");
  workspace->AddDevice();
  EXPECT_EQ(dialogs->titles(), QStringList{"Add Device"});
  // An address equal to A's raises a warning naming A, yet the device is still added to North and
  // written to the file.
  EXPECT_EQ(prompter.messages(), QStringList{"Twin IP Conflict With Other Device,\nName:A"});
  ASSERT_EQ(workspace->inventory().devices().size(), 2u);
  EXPECT_EQ(workspace->inventory().NodeOf(Device("Twin"))->name, "North");
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), (std::vector<std::string>{"A", "Twin"}));
}

TEST_F(WorkspaceTest, SaveSaveAsAndOpen) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  const std::string other = dir.File("other.db");
  WriteInventory(other, {{"South", "X"}, {"South", "Y"}});
  ASSERT_TRUE(workspace->Start({}));

  // Open loads the chosen file and leaves "path" alone.
  prompter.AnswerFile(QString::fromStdString(other));
  workspace->OpenInventory();
  // Success is told quietly, after the dialog.
  EXPECT_EQ(prompter.prompts().back().kind, ScriptedPrompter::Prompt::kNotice);
  // end()[-2] is the second-to-last prompt: the file dialog comes just before the notice.
  EXPECT_EQ(prompter.prompts().end()[-2].kind, ScriptedPrompter::Prompt::kOpenFile);
  EXPECT_EQ(prompter.notices(), QStringList{"Device list opened from " + QString::fromStdString(other)});
  ASSERT_EQ(tree().topLevelItemCount(), 1);
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "South");
  EXPECT_EQ(tree().topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(remembered.isEmpty());

  // Cancelled, or a file that cannot be read: nothing changes.
  workspace->OpenInventory();
  prompter.AnswerFile(QString::fromStdString(dir.File("missing.db")));
  workspace->OpenInventory();
  // Both failed attempts keep the South inventory with its two devices X and Y.
  EXPECT_EQ(workspace->inventory().devices().size(), 2u);

  const std::string chosen = dir.File("chosen.db");
  prompter.AnswerFile(QString::fromStdString(chosen));
  workspace->SaveInventoryAs();
  EXPECT_EQ(prompter.prompts().end()[-2].kind, ScriptedPrompter::Prompt::kSaveFile);
  EXPECT_EQ(prompter.notices().back(), "Device list saved to " + QString::fromStdString(chosen));
  EXPECT_EQ(DeviceNamesInFile(chosen), (std::vector<std::string>{"X", "Y"}));
  // Save As writes and remembers the chosen path but leaves the default file untouched.
  EXPECT_EQ(remembered, QStringList{QString::fromStdString(chosen)});
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), std::vector<std::string>{"A"});

  // Plain Save writes the default file and remembers an empty path, which makes a later Start({})
  // load devinfo.db, as the start test below relies on.
  workspace->SaveInventory();
  EXPECT_EQ(DeviceNamesInFile(DefaultFile()), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(prompter.notices().back(), "Device list saved to " + QString::fromStdString(DefaultFile()));
  EXPECT_EQ(remembered, (QStringList{QString::fromStdString(chosen), QString()}));
}

TEST_F(WorkspaceTest, ANodeTheOperatorMadeSurvivesSaveAndReopening) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  dialogs->Node("Spare");
  workspace->AddNode();
  // Saving writes Spare as a record of its own, so a second workspace on the same folder rebuilds
  // it as a node with no children.
  workspace->SaveInventory();

  Workspace reopened(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(reopened.Start({}));
  ASSERT_EQ(reopened.tree()->topLevelItemCount(), 2);
  EXPECT_EQ(reopened.tree()->topLevelItem(1)->text(0), "Spare");
  EXPECT_EQ(reopened.tree()->topLevelItem(1)->childCount(), 0);
}

TEST_F(WorkspaceTest, OpeningWhatIsNoInventoryFileSaysWhyAndChangesNothing) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  const std::string folder = dir.File("folder.db");
  // A folder carrying an inventory file's name cannot be loaded; the message must name that path,
  // and the loaded inventory stays as it was.
  std::filesystem::create_directory(folder);
  prompter.AnswerFile(QString::fromStdString(folder));
  workspace->OpenInventory();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].contains(QString::fromStdString(folder))) << prompter.messages()[0].toStdString();
  EXPECT_EQ(workspace->inventory().devices().size(), 1u);
  EXPECT_EQ(tree().topLevelItemCount(), 1);
}

TEST_F(WorkspaceTest, FailedSaveIsReportedAndForgetsNothing) {
  ASSERT_TRUE(workspace->Start({}));
  // The parent folder does not exist, so the save fails, the message says so and no path is
  // remembered.
  prompter.AnswerFile(QString::fromStdString(dir.File("no/such/folder/x.db")));
  workspace->SaveInventoryAs();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("The device list could not be saved to"));
  EXPECT_TRUE(remembered.isEmpty());
}

TEST_F(WorkspaceTest, StartLoadsTheRememberedPathOrTheDefaultFile) {
  const std::string other = dir.File("other.db");
  WriteInventory(other, {{"South", "X"}});
  WriteInventory(DefaultFile(), {{"North", "A"}});
  // A path passed to Start is loaded in place of the default file, while an empty one loads
  // devinfo.db.
  ASSERT_TRUE(workspace->Start(QString::fromStdString(other)));
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "South");

  Workspace second(prompter, QString::fromStdString(dir.path().string()), nullptr);
  ASSERT_TRUE(second.Start({}));
  EXPECT_EQ(second.tree()->topLevelItem(0)->text(0), "North");
}

TEST_F(WorkspaceTest, ContextMenuEnableRules) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  struct Case {
    const char* where;
    QTreeWidgetItem* item;
    bool addNode, addDevice, edit, remove;
  };
  QTreeWidgetItem* node = tree().topLevelItem(0);
  // Add Node is enabled only on empty space and Add Device only on a node, while Edit and Delete
  // are enabled on any item.
  const Case cases[] = {
      {"node", node, false, true, true, true},
      {"device", node->child(0), false, false, true, true},
      {"empty space", nullptr, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::unique_ptr<QMenu> menu(tree().CreateContextMenu(c.item));
    const auto actions = menu->actions();
    // The menu keeps the same five entries, separator included, in every case; only their enabled
    // state changes.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "Add Node");
    EXPECT_EQ(actions[1]->text(), "Add Device");
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Edit Device");
    EXPECT_EQ(actions[4]->text(), "Delete Device");
    EXPECT_EQ(actions[0]->isEnabled(), c.addNode);
    EXPECT_EQ(actions[1]->isEnabled(), c.addDevice);
    EXPECT_EQ(actions[3]->isEnabled(), c.edit);
    EXPECT_EQ(actions[4]->isEnabled(), c.remove);
  }

  // An entry posts the command: Edit on the device opens the Edit Device dialog.
  tree().setCurrentItem(node->child(0));
  std::unique_ptr<QMenu> menu(tree().CreateContextMenu(node->child(0)));
  menu->actions()[3]->trigger();
  EXPECT_EQ(dialogs->shown(), 0);  // posted, not run at once
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs->shown() == 1; }));
  EXPECT_EQ(dialogs->titles(), QStringList{"Edit Device"});
}

TEST_F(WorkspaceTest, DeviceCommandsNeedASelectedOnlineDevice) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  // With nothing selected, and then with a device that never answered, operations 1 to 3 send
  // nothing and ask nothing.
  for (int operation : {1, 2, 3}) workspace->RunConfigOperation(operation);
  tree().Select(Device("A"));  // never answered: offline
  for (int operation : {1, 2, 3}) workspace->RunConfigOperation(operation);
  EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(WorkspaceTest, DeviceCommandsAskBeforeReloadAndReset) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  const DevicePtr a = Device("A");
  tree().Select(a);
  a->liveness = 3;  // as if it had answered
  // Only reload (2) and reset (3) ask first; operation 1 runs without a question and 4 leaves no
  // prompt at all.
  const struct {
    int operation;
    const char* question;  // nullptr: none
  } cases[] = {
      {1, nullptr},
      {2, "Re-load settings form flash will clear all un-saved settings, continue ?"},
      {3, "Reset to factory will clear all settings to default, continue ?"},
      {4, nullptr},
  };
  for (const auto& c : cases) {
    prompter.Clear();
    workspace->RunConfigOperation(c.operation);
    if (!c.question) {
      EXPECT_TRUE(prompter.prompts().empty()) << c.operation;
      continue;
    }
    ASSERT_EQ(prompter.prompts().size(), 1u) << c.operation;
    EXPECT_EQ(prompter.prompts()[0].kind, ScriptedPrompter::Prompt::kConfirm);
    EXPECT_EQ(prompter.prompts()[0].text, c.question);
    EXPECT_EQ(prompter.prompts()[0].caption, "Confirm");
  }
}

TEST_F(WorkspaceTest, TheEngineStopsWithTheTree) {
  ASSERT_TRUE(workspace->Start({}));
  EXPECT_TRUE(workspace->engine().running());
  // Deleting the tree widget must stop the engine, and later commands must find no tree and return
  // without acting.
  delete workspace->tree();
  EXPECT_FALSE(workspace->engine().running());
  workspace->AddDevice();  // nothing to add to, nothing breaks
  workspace->DeleteItem();
}

TEST_F(WorkspaceTest, IconsFollowTheTreeIconRule) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  const DevicePtr a = Device("A");
  // An offline device shows its type's offline icon; after liveness is set, the icon changes only
  // once RefreshDeviceIcon is called, to the catalogue position plus one.
  EXPECT_EQ(tree().DeviceIconIndex(a->id), TreeIconIndex(TreeItemKind::kDevice, 0x1101, false));
  a->liveness = 3;
  tree().RefreshDeviceIcon(*a);
  EXPECT_EQ(tree().DeviceIconIndex(a->id), FindDeviceType(0x1101).position + 1);
}

TEST_F(WorkspaceTest, ConfigurationTransferOpensForTheSelectedDeviceOnly) {
  WriteInventory(DefaultFile(), {{"North", "A"}});
  ASSERT_TRUE(workspace->Start({}));
  SelectNode("North");
  // With only a node selected neither transfer dialog opens.
  workspace->ImportConfig();
  workspace->ExportConfig();
  EXPECT_EQ(dialogs->shown(), 0);

  const DevicePtr a = Device("A");
  tree().Select(a);
  WindowToken whileOpen = 0;
  // transferWindow is read while the dialog is open; it must hold a token then and be reset to 0
  // once both dialogs have closed.
  dialogs->Inspect([&](QDialog&) { whileOpen = a->link.transferWindow; });
  workspace->ImportConfig();
  workspace->ExportConfig();
  EXPECT_EQ(dialogs->titles(), (QStringList{"Import Config", "Export Config"}));
  EXPECT_NE(whileOpen, 0u);
  EXPECT_EQ(a->link.transferWindow.load(), 0u);  // given up when the dialog went
  EXPECT_TRUE(prompter.messages().isEmpty());
}

}  // namespace
