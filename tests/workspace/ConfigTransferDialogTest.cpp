/*
 * Drives the import/export configuration dialog against a workspace that talks to simulated
 * devices, and checks what the operator sees, what reaches the device and what lands on disk. Each
 * test opens a dialog through Open, which first selects the device in the workspace tree. It then
 * picks a file through Browse with a scripted answer, clicks buttons and pumps the event loop
 * until a message or state appears. An import goes Browse, Erase, then transfer, because the
 * transfer button stays disabled until an erase in the same dialog has finished. Results are read
 * from the dialog's widgets, from the prompts and messages the prompter recorded, and from the
 * workspace alarm list, with the simulator's configuration image as ground truth.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"
#include "link/LinkEngine.h"
#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "transfer/ConfigTransfer.h"
#include "transfer/ExportTransfer.h"
#include "transfer/ImportTransfer.h"
#include "sim/DeviceSimulator.h"
#include "model/InventoryFile.h"
#include "workspace/ScriptedPrompter.h"

namespace {

using Mode = CImportExportConfigDlg::Mode;
// Bytes of header before the configuration image in a transfer file. The tests read the device
// type little-endian from offsets 96 and 97 inside it, and compare the image from this offset on.
constexpr std::size_t kHeader = 114;

// A workspace on loopback with three simulated devices: "Mod" (QAM, plain
// segments), "Big" (QAM, 175 large segments) and "Other" (type 0x4125).
class ConfigTransferDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtTestApp();
    std::string error;
    struct Served {
      const char* name;
      std::uint16_t type;
      std::uint32_t address;
      SimTransferLayout layout;
    };
    // Mod and Big share a type code but use different transfer layouts. Other has a different
    // type, which the refused-file test uses to hit the type check. Each device has its own
    // loopback address.
    const Served served[] = {{"Mod", 0x4101, 0x7F000061, SimTransferLayout::Plain()},
                             {"Big", 0x4101, 0x7F000062, SimTransferLayout::LargeSegments()},
                             {"Other", 0x4125, 0x7F000063, SimTransferLayout::Plain()}};
    Inventory inventory;
    inventory.AddNode("Site");
    for (const auto& s : served) {
      SimDeviceConfig config;
      config.name = s.name;
      config.typeCode = s.type;
      config.address = s.address;
      // port_ starts at 0 and, after each device is added, takes the port that device reports.
      // Later devices are therefore configured with the port the previous one got and are told
      // apart by address.
      config.port = port_;
      config.transfer = s.layout;
      const SimDevicePtr device = sim_.AddDevice(config, &error);
      ASSERT_TRUE(device) << error;
      port_ = device->port();
      simDevices_[s.name] = device;
      // The inventory entry uses the port actually reported, so the workspace connects to the
      // simulator where it listens.
      inventory.AddDevice("Site", {s.name, s.type, s.address, port_}, nullptr);
    }
    ASSERT_TRUE(sim_.Start(&error)) << error;
    // Saved under the directory the workspace is then started on.
    ASSERT_TRUE(SaveInventory(inventory, dir_.File("devinfo.db"), nullptr));
    workspace_ = std::make_unique<Workspace>(prompter_, QString::fromStdString(dir_.path().string()), nullptr);
    ASSERT_TRUE(workspace_->Start({}));
    // After one poll, the wait below pumps events until every served device reports online, so
    // each test starts with live links.
    workspace_->engine().Poll();
    ASSERT_TRUE(ProcessEventsUntil([&] {
      for (const auto& s : served)
        if (!Device(s.name)->isOnline()) return false;
      return true;
    }));
  }

  void TearDown() override {
    // The dialog is destroyed first, while the workspace still exists: destroying it clears the
    // device's transfer flags, as ADialogDeletedMidEraseLeavesTheDeviceFree shows.
    dialog_.reset();
    if (workspace_) workspace_->Stop();
    sim_.Stop();
  }

  // at(0) throws when no device has that name.
  DevicePtr Device(const char* name) { return workspace_->inventory().FindDevicesByName(name).at(0); }

  CImportExportConfigDlg& Open(Mode mode, const char* device) {
    // Drops any previous dialog before creating the next, so only one dialog at a time holds a
    // device's transfer window.
    dialog_.reset();
    // The dialog is created from the mode alone and works on the selected device, so the device is
    // selected first.
    workspace_->tree()->Select(Device(device));
    dialog_ = workspace_->CreateConfigTransferDialog(mode);
    EXPECT_TRUE(dialog_);
    dialog_->show();
    return *dialog_;
  }

  // Chooses `path` through the browse button, as the operator would.
  void Browse(const std::string& path) {
    // The file answer is queued before the click, and the assertion below shows the chosen path is
    // in the edit field by the time click returns.
    prompter_.AnswerFile(QString::fromStdString(path));
    dialog_->browseButton()->click();
    ASSERT_EQ(dialog_->pathEdit()->text().toStdString(), path);
  }

  bool WaitForMessage(const QString& text) {
    return ProcessEventsUntil([&] { return prompter_.messages().contains(text); });
  }

  bool HasEvent(const char* device, const QString& text) const {
    // Scans every row of the alarm list for an exact match in both the device-name and the info
    // column.
    const CDevAlarmListView& list = *workspace_->alarmList();
    for (int row = 0; row < list.rowCount(); ++row)
      if (list.item(row, CDevAlarmListView::kDeviceName)->text() == device &&
          list.item(row, CDevAlarmListView::kAlarmInfo)->text() == text)
        return true;
    return false;
  }

  // Erases after the operator confirmed it.
  void Erase() {
    // The confirmation answer is queued before the click, and the last recorded prompt is then
    // checked to be that confirmation.
    prompter_.AnswerConfirm(true);
    dialog_->eraseButton()->click();
    ASSERT_EQ(prompter_.prompts().back().kind, ScriptedPrompter::Prompt::kConfirm);
    // The transfer button is enabled only after the erase has finished, so the wait uses it as the
    // end of the erase.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog_->transferButton()->isEnabled(); }));
  }

  // A configuration file the device of `type` accepts.
  std::string GoodFile(const char* name, std::uint16_t type = 0x4101) {
    // 250 KiB of 0x5A after the header. This body lies inside the accepted size range, whose
    // refused bounds the refused-file test probes at 200 KiB minus one and 500 KiB plus one byte.
    // The type code goes little-endian at offsets 96 and 97.
    std::vector<std::uint8_t> bytes(kHeader + 250 * 1024, 0x5A);
    bytes[96] = std::uint8_t(type);
    bytes[97] = std::uint8_t(type >> 8);
    const std::string file = dir_.File(name);
    WriteBytes(file, bytes);
    return file;
  }

  TempDir dir_;
  DeviceSimulator sim_;
  std::uint16_t port_ = 0;
  std::map<std::string, SimDevicePtr> simDevices_;
  ScriptedPrompter prompter_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<CImportExportConfigDlg> dialog_;
};

TEST_F(ConfigTransferDialogTest, ExportThenEraseAndImportRestoresTheConfigurationByteForByte) {
  const std::string file = dir_.File("Mod.qam");
  const DevicePtr mod = Device("Mod");
  // Snapshot of the device's flash before the export, compared later with the exported body.
  const std::vector<std::uint8_t> before = simDevices_["Mod"]->ConfigImage();

  CImportExportConfigDlg& exporting = Open(Mode::kExport, "Mod");
  EXPECT_EQ(exporting.windowTitle(), "Export Config");
  EXPECT_FALSE(exporting.eraseButton()->isVisibleTo(&exporting));
  EXPECT_EQ(exporting.transferButton()->text(), "Export");
  // While the dialog is open, its token is stored in the device link's transferWindow, which
  // returns to 0 once the dialog is gone.
  EXPECT_EQ(mod->link.transferWindow.load(), exporting.windowToken());
  Browse(file);
  ASSERT_EQ(prompter_.prompts().back().kind, ScriptedPrompter::Prompt::kSaveFile);
  exporting.transferButton()->click();
  // transferBusy is already set when the click returns, before any reply has arrived.
  EXPECT_EQ(mod->transferBusy.load(), 1);
  ASSERT_TRUE(WaitForMessage("Export config form device succeed!"));
  // The plain layout sends 250 segments of 1024 bytes, which matches the 250 KiB body checked
  // below.
  EXPECT_EQ(exporting.progressBar()->maximum(), 250);
  EXPECT_EQ(exporting.progressBar()->value(), 250);
  EXPECT_EQ(exporting.percentLabel()->text(), "100%");
  EXPECT_EQ(exporting.counterEdit()->text(), "250");
  // On completion the Cancel button becomes Close.
  EXPECT_EQ(exporting.cancelButton()->text(), "Close");
  EXPECT_EQ(mod->transferBusy.load(), 0);
  EXPECT_TRUE(HasEvent("Mod", "Start export ..."));
  EXPECT_TRUE(HasEvent("Mod", "Export config form device succeed!"));
  std::vector<std::uint8_t> exported = ReadBytes(file);
  ASSERT_EQ(exported.size(), kHeader + 250 * 1024);
  EXPECT_EQ(exported[96] | exported[97] << 8, 0x4101);  // the device's record as header
  EXPECT_TRUE(std::equal(before.begin(), before.end(), exported.begin() + kHeader));
  exporting.cancelButton()->click();
  // Resetting dialog_ releases the transfer window, which the next line checks.
  dialog_.reset();
  EXPECT_EQ(mod->link.transferWindow.load(), 0u);

  // A block of erased flash in the file is skipped and stays erased.
  std::fill_n(exported.begin() + kHeader + 10 * 1024, 1024, std::uint8_t(0xFF));
  // Bytes 10 KiB to 11 KiB of the body are now all 0xFF. The import skips them, and since the
  // erase leaves flash all 0xFF, the final image still equals the file.
  WriteBytes(file, exported);
  prompter_.Clear();
  CImportExportConfigDlg& importing = Open(Mode::kImport, "Mod");
  EXPECT_EQ(importing.windowTitle(), "Import Config");
  EXPECT_TRUE(importing.eraseButton()->isVisibleTo(&importing));
  EXPECT_FALSE(importing.eraseButton()->isEnabled()) << "nothing to erase for before a file is chosen";
  Browse(file);
  ASSERT_EQ(prompter_.prompts().back().kind, ScriptedPrompter::Prompt::kOpenFile);
  // The open dialog started where the export went.
  EXPECT_EQ(prompter_.prompts().back().start.toStdString(), dir_.path().string());
  // Import is not offered before an erase in this dialog.
  EXPECT_FALSE(importing.transferButton()->isEnabled());
  // A valid choice enables erase only, not import.
  EXPECT_TRUE(importing.eraseButton()->isEnabled());
  Erase();
  // The confirmation names the device and the file's base name, not its full path.
  EXPECT_EQ(prompter_.prompts().back().text, "Erase the configuration of Mod and import Mod.qam?");
  EXPECT_EQ(importing.percentLabel()->text(), "100%");
  EXPECT_TRUE(HasEvent("Mod", "Erase config flash succeed!"));
  // The erase leaves the whole image 0xFF at its previous size.
  EXPECT_EQ(simDevices_["Mod"]->ConfigImage(), std::vector<std::uint8_t>(before.size(), 0xFF));
  importing.transferButton()->click();
  ASSERT_TRUE(WaitForMessage("Import config to device succeed!"));
  EXPECT_EQ(importing.progressBar()->value(), importing.progressBar()->maximum());
  EXPECT_EQ(importing.progressBar()->maximum(), 250);
  EXPECT_EQ(importing.counterEdit()->text(), "250");
  EXPECT_EQ(importing.cancelButton()->text(), "Close");
  // Transfer stays disabled after a finished import, so another import needs a new erase.
  EXPECT_FALSE(importing.transferButton()->isEnabled());
  EXPECT_EQ(mod->transferBusy.load(), 0);
  EXPECT_TRUE(HasEvent("Mod", "Start import ..."));
  EXPECT_TRUE(HasEvent("Mod", "Import config to device succeed!"));
  // The device now holds the file body, including the skipped 0xFF block, byte for byte.
  EXPECT_EQ(simDevices_["Mod"]->ConfigImage(), std::vector<std::uint8_t>(exported.begin() + kHeader, exported.end()));
}

TEST_F(ConfigTransferDialogTest, LargeSegmentExportCountsDoubleAndEndsAfter175) {
  const std::string file = dir_.File("Big.qam");
  CImportExportConfigDlg& dialog = Open(Mode::kExport, "Big");
  Browse(file);
  dialog.transferButton()->click();
  ASSERT_TRUE(WaitForMessage("Export config form device succeed!"));
  // The counter counts each large segment twice (175 × 2 = 350), while the progress bar counts
  // segments.
  EXPECT_EQ(dialog.counterEdit()->text(), "350");
  EXPECT_EQ(dialog.progressBar()->maximum(), 175);
  EXPECT_EQ(dialog.progressBar()->value(), 175);
  const auto exported = ReadBytes(file);
  // Large segments hold 2048 bytes, so the body is 175 × 2048 bytes after the header.
  ASSERT_EQ(exported.size(), kHeader + 175 * 2048);
  const auto image = simDevices_["Big"]->ConfigImage();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), exported.begin() + kHeader));
}

TEST_F(ConfigTransferDialogTest, ExportWritesItsFileOnlyAfterTheLastDeliveryHasReturned) {
  const std::string file = dir_.File("Mod.qam");
  const DevicePtr mod = Device("Mod");
  simDevices_["Mod"]->SetSilent(true);  // the test answers in the device's place
  CImportExportConfigDlg& dialog = Open(Mode::kExport, "Mod");
  Browse(file);
  dialog.transferButton()->click();
  // The dialog is busy as soon as the click returns, before any reply.
  ASSERT_TRUE(dialog.isTransferBusy());
  // Every reply carries 1024 bytes of 0x6C, so the written file shows it was built from these
  // replies and not from the simulator.
  const std::vector<std::uint8_t> data(1024, 0x6C);
  for (int segment = 1; segment <= 250; ++segment) {
    // A device answers a request it has received: the request has left the queue.
    ASSERT_TRUE(ProcessEventsUntil([&] { return workspace_->engine().pendingFrameCount(*mod) == 0; }));
    // Segment numbers run from 1 to 250 with 250 as the total, and each reply carries 1024 bytes
    // of data.
    const auto frame = BuildLinkFrame(0x4101, 23, std::uint8_t(segment), 250, data.data(), 1024);
    // As the link thread's synchronous delivery would hand it over.
    dialog.DeliverReply(mod, ReplyView(frame.data(), frame.size() - LinkFrame::kCrcSize));
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "the disk write waits until the delivery has returned";
  // Still busy: the completion runs on a later event-loop turn, which the wait below supplies.
  EXPECT_TRUE(dialog.isTransferBusy());
  ASSERT_TRUE(WaitForMessage("Export config form device succeed!"));
  const auto exported = ReadBytes(file);
  ASSERT_EQ(exported.size(), kHeader + 250 * 1024);
  EXPECT_TRUE(std::all_of(exported.begin() + kHeader, exported.end(), [](std::uint8_t b) { return b == 0x6C; }));
  // The device is released once the file has been written.
  EXPECT_EQ(mod->transferBusy.load(), 0);
}

TEST_F(ConfigTransferDialogTest, DuplicatedRepliesNeitherLoseImportBlocksNorStallTheExport) {
  SimFaults twice;
  // With duplicateFraction at 1.0, the simulator applies duplication at the full fraction during
  // both export and import.
  twice.duplicateFraction = 1.0;
  simDevices_["Mod"]->SetFaults(twice);
  const std::string file = dir_.File("Mod.qam");
  CImportExportConfigDlg& exporting = Open(Mode::kExport, "Mod");
  Browse(file);
  exporting.transferButton()->click();
  ASSERT_TRUE(WaitForMessage("Export config form device succeed!"));
  auto bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size(), kHeader + 250 * 1024);
  // Each byte depends on its offset and its block number, so a lost, repeated or misplaced block
  // changes the final image. For example, i = 114 gives 798 + 0, which truncates to 30.
  for (std::size_t i = kHeader; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 1024);
  WriteBytes(file, bytes);

  prompter_.Clear();
  CImportExportConfigDlg& importing = Open(Mode::kImport, "Mod");
  Browse(file);
  Erase();
  // Counter snapshot taken just before the import, so erase and export frames are not counted.
  const auto before = simDevices_["Mod"]->counters().importFramesReceived;
  importing.transferButton()->click();
  ASSERT_TRUE(WaitForMessage("Import config to device succeed!"));
  EXPECT_EQ(simDevices_["Mod"]->counters().importFramesReceived - before, 250u) << "every block exactly once";
  EXPECT_EQ(simDevices_["Mod"]->ConfigImage(), std::vector<std::uint8_t>(bytes.begin() + kHeader, bytes.end()));
}

TEST_F(ConfigTransferDialogTest, AFileIsCheckedWhenChosenSoARefusedOneErasesNothing) {
  struct Case {
    const char* device;
    std::size_t size;
    std::uint16_t fileType;
    const char* message;
  };
  // Two Mod bodies, each one byte outside the size bounds, and a correctly sized file whose type
  // 0x4101 differs from Other's 0x4125. The type message names both.
  const Case cases[] = {
      {"Mod", kHeader + 200 * 1024 - 1, 0x4101, "Invalid config file2!"},
      {"Mod", kHeader + 500 * 1024 + 1, 0x4101, "Invalid config file2!"},
      {"Other", kHeader + 250 * 1024, 0x4101, "Invalid config file!:type:4101=4125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::uint8_t> bytes(c.size, 0x5A);
    bytes[96] = std::uint8_t(c.fileType);
    bytes[97] = std::uint8_t(c.fileType >> 8);
    const std::string file = dir_.File("refused.cfg");
    WriteBytes(file, bytes);
    prompter_.Clear();
    // Image taken before the attempt, so each case proves its own refusal erased nothing.
    const auto image = simDevices_[c.device]->ConfigImage();
    CImportExportConfigDlg& dialog = Open(Mode::kImport, c.device);
    Browse(file);
    // The check runs when the file is chosen and yields exactly one message, before any erase.
    EXPECT_EQ(prompter_.messages(), QStringList{c.message});
    EXPECT_FALSE(dialog.eraseButton()->isEnabled());
    // Confirm is queued and both buttons are clicked anyway, to show that a refused file can start
    // nothing.
    prompter_.AnswerConfirm(true);
    dialog.eraseButton()->click();
    dialog.transferButton()->click();
    EXPECT_FALSE(dialog.isTransferBusy());
    EXPECT_EQ(Device(c.device)->transferBusy.load(), 0);
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    EXPECT_FALSE(HasEvent(c.device, "Start erase config ..."));
    ProcessEventsUntil([] { return false; }, 100);  // time for a stray frame to arrive
    EXPECT_EQ(simDevices_[c.device]->ConfigImage(), image);
  }
  // An unreadable choice is refused the same way, with its reason.
  prompter_.Clear();
  CImportExportConfigDlg& dialog = Open(Mode::kImport, "Mod");
  // A file that doesn't exist is refused when chosen, with a single message.
  Browse(dir_.File("missing.qam"));
  EXPECT_EQ(prompter_.messages().size(), 1);
  EXPECT_FALSE(dialog.eraseButton()->isEnabled());
}

TEST_F(ConfigTransferDialogTest, EraseAsksFirstAndCancelKeepsTheDeviceWhole) {
  const auto image = simDevices_["Mod"]->ConfigImage();
  CImportExportConfigDlg& dialog = Open(Mode::kImport, "Mod");
  Browse(GoodFile("good.qam"));
  // The operator declines the confirmation.
  prompter_.AnswerConfirm(false);
  dialog.eraseButton()->click();
  ASSERT_EQ(prompter_.prompts().back().kind, ScriptedPrompter::Prompt::kConfirm);
  // The same prompt text as a confirmed erase, built from the device name and the file's base
  // name.
  EXPECT_EQ(prompter_.prompts().back().text, "Erase the configuration of Mod and import good.qam?");
  ProcessEventsUntil([] { return false; }, 100);
  EXPECT_FALSE(dialog.isTransferBusy());
  EXPECT_FALSE(HasEvent("Mod", "Start erase config ..."));
  // After the decline, nothing was started and the image is untouched.
  EXPECT_EQ(simDevices_["Mod"]->ConfigImage(), image);
  // Enter in the path field presses no button.
  for (QPushButton* b : {dialog.browseButton(), dialog.eraseButton(), dialog.transferButton(), dialog.cancelButton()})
    EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->text().toStdString();
}

TEST_F(ConfigTransferDialogTest, AStalledTransferIsStoppedByTimer4OrByClosing) {
  struct Case {
    const char* how;
    std::function<void(CImportExportConfigDlg&)> stop;
    QString message;
    QString event;
  };
  // The timer case does nothing itself and waits for the transfer limit to expire. The closed case
  // clicks Cancel during the transfer, and expects kStoppedMessage together with the abort event.
  const Case cases[] = {
      {"timer 4", [](CImportExportConfigDlg&) {}, QString::fromUtf8(ConfigTransfer::kTimeoutMessage.data()),
       QString::fromUtf8(ConfigTransfer::kTimeoutEvent.data())},
      {"closed", [](CImportExportConfigDlg& d) { d.cancelButton()->click(); },
       CImportExportConfigDlg::kStoppedMessage, QString::fromUtf8(ConfigTransfer::kAbortEvent.data())},
  };
  const DevicePtr mod = Device("Mod");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string file = dir_.File("stalled.qam");
    prompter_.Clear();
    // The previous case left the device silent, so it is made to answer again.
    simDevices_["Mod"]->SetSilent(false);
    CImportExportConfigDlg& dialog = Open(Mode::kExport, "Mod");
    // Shortens the transfer limit to one second so the timer case ends quickly.
    dialog.SetTransferLimitMs(1000);
    Browse(file);
    simDevices_["Mod"]->SilentAfter(20);  // the device stops answering mid-export
    dialog.transferButton()->click();
    // Waits until the simulator has gone silent and some progress is shown, so the stall falls
    // after the transfer has started.
    ASSERT_TRUE(ProcessEventsUntil([&] { return simDevices_["Mod"]->silent(); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.progressBar()->value() > 0; }));
    EXPECT_TRUE(dialog.isTransferBusy());
    EXPECT_EQ(mod->transferBusy.load(), 1);
    c.stop(dialog);
    ASSERT_TRUE(WaitForMessage(c.message));
    EXPECT_FALSE(dialog.isTransferBusy());
    EXPECT_EQ(mod->transferBusy.load(), 0);
    EXPECT_EQ(mod->link.transferWindow.load(), 0u);
    EXPECT_TRUE(HasEvent("Mod", c.event));
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing that looks like a complete export
    EXPECT_FALSE(prompter_.messages().contains("Export config form device succeed!"));
  }
}

TEST_F(ConfigTransferDialogTest, ADialogDeletedMidEraseLeavesTheDeviceFree) {
  const DevicePtr mod = Device("Mod");
  // A silent device never answers the erase, so the dialog is still mid-erase when it is
  // destroyed.
  simDevices_["Mod"]->SetSilent(true);
  Open(Mode::kImport, "Mod");
  Browse(GoodFile("good.qam"));
  prompter_.AnswerConfirm(true);
  dialog_->eraseButton()->click();
  ASSERT_EQ(mod->transferBusy.load(), 1);
  // Destroying the dialog alone clears transferBusy and transferWindow and logs the abort event.
  dialog_.reset();
  EXPECT_EQ(mod->transferBusy.load(), 0);
  EXPECT_EQ(mod->link.transferWindow.load(), 0u);
  EXPECT_TRUE(HasEvent("Mod", QString::fromUtf8(ConfigTransfer::kAbortEvent.data())));
}

TEST_F(ConfigTransferDialogTest, ButtonsDoNothingWhileTheDeviceIsOffline) {
  const DevicePtr mod = Device("Mod");
  CImportExportConfigDlg& dialog = Open(Mode::kImport, "Mod");
  Browse(GoodFile("any.qam"));
  // A negative liveness makes the dialog treat the device as offline, as the note below shows. The
  // file was accepted before that.
  mod->liveness = -1;
  const auto image = simDevices_["Mod"]->ConfigImage();
  prompter_.AnswerConfirm(true);
  dialog.eraseButton()->click();
  EXPECT_EQ(dialog.noteLabel()->text(), "Mod is offline.");
  // Leaves time for any stray request to reach the simulator.
  ProcessEventsUntil([] { return false; }, 100);
  EXPECT_FALSE(dialog.isTransferBusy());
  EXPECT_EQ(mod->transferBusy.load(), 0);
  // Progress never moved from zero.
  EXPECT_EQ(dialog.percentLabel()->text(), "0%");
  EXPECT_FALSE(dialog.transferButton()->isEnabled());
  EXPECT_FALSE(HasEvent("Mod", "Start erase config ..."));
  EXPECT_EQ(simDevices_["Mod"]->ConfigImage(), image);  // not erased
}

TEST_F(ConfigTransferDialogTest, AnExportThatCannotStartSaysWhyInTheDialog) {
  const DevicePtr mod = Device("Mod");
  CImportExportConfigDlg& dialog = Open(Mode::kExport, "Mod");
  // With no path chosen yet, the reason goes to the note label.
  dialog.transferButton()->click();
  EXPECT_EQ(dialog.noteLabel()->text(), "Choose the file to export to first.");
  // Setting the text directly, without Browse, is enough to pass the path check.
  dialog.pathEdit()->setText(QString::fromStdString(dir_.File("Mod.qam")));
  mod->liveness = -1;
  dialog.transferButton()->click();
  EXPECT_EQ(dialog.noteLabel()->text(), "Mod is offline.");
  EXPECT_FALSE(dialog.isTransferBusy());
  // Neither refusal opened a message box: the reasons appear only in the dialog.
  EXPECT_TRUE(prompter_.messages().isEmpty());
}

}  // namespace
