/*
 * Holds the main window's command table, the menu layouts and the toolbar layout as static data
 * linked by command id, and offers lookups over them. The frame builds one action per command and
 * places the ids of each menu and of the toolbar in order, with kSeparator marking a divider.
 */
#include "workspace/MainFrameCommand.h"

#include <algorithm>

namespace {

// Entries without a shortcut take the default null; those with a null toolbar text (Save as, Exit,
// User Setting, About) stay off the toolbar, which kToolbar also leaves out.
constexpr MainFrameCommand kCommands[] = {
    {kCmdOpen, "Open(&O)", "Open Device", "open", "Open device list file into software.", "Ctrl+O"},
    {kCmdSave, "Save(&S)", "Save Device", "save", "Save current device list to file.", "Ctrl+S"},
    {kCmdSaveAs, "Save as(&A)", nullptr, "save-as", "Save current device list to another file."},
    {kCmdExit, "Exit(&E)", nullptr, "exit", "Close the software."},
    {kCmdAddNode, "Add Node(&N)", "Add Node", "add-node", "Add new device node."},
    {kCmdAddDevice, "Add Device(&D)", "Add Device", "add-device", "Add new device to selected node.", "Ins"},
    {kCmdEditDevice, "Edit Device(&M)", "Edit Device", "edit",
     "Edit node or device's information,such as name,type,IP,port,etc.", "F2"},
    {kCmdDeleteDevice, "Delete Device(&R)", "Del Device", "delete", "Delete the selected device.", "Del"},
    {kCmdSaveConfig, "Save Config(&S)", "Save Config", "save-config",
     "Save selected device's config to flash permanently."},
    {kCmdFactoryReset, "Factory Reset(&F)", "Factory Reset", "factory-reset",
     "Reset selected device's config to factory default."},
    {kCmdReloadConfig, "Reload Config(&L)", "Reload Config", "reload-config",
     "Reload selected device's config from flash,current not saved config will be lost."},
    {kCmdImportConfig, "Import Config(&I)", "Import Config", "import-config", "Load local config file into device."},
    {kCmdExportConfig, "Export Config(&O)", "Export Config", "export-config", "Save device's config to local file."},
    {kCmdUserSetting, "User Setting(&M)", nullptr, "user-setting", "Modify login account or password."},
    {kCmdAbout, "About NMS(&A)...", nullptr, "about", "", "F1"},
};

// Each menu lists ids in display order; an id must also appear in kCommands for it to be found.
constexpr int kFileMenu[] = {kCmdOpen, kCmdSave, kCmdSaveAs, kSeparator, kCmdExit};
constexpr int kDeviceMenu[] = {kCmdAddNode, kCmdAddDevice, kSeparator, kCmdEditDevice, kCmdDeleteDevice};
constexpr int kConfigMenu[] = {kCmdSaveConfig,  kCmdFactoryReset, kCmdReloadConfig,
                               kSeparator,      kCmdImportConfig, kCmdExportConfig};
constexpr int kSettingMenu[] = {kCmdUserSetting};
constexpr int kHelpMenu[] = {kCmdAbout};

// Menus appear in the menu bar in this order, each pairing its title with its id array.
constexpr MainFrameMenu kMenus[] = {
    {"File(&F)", kFileMenu},       {"Device(&D)", kDeviceMenu}, {"Config(&C)", kConfigMenu},
    {"Setting(&S)", kSettingMenu}, {"Help(&H)", kHelpMenu},
};

constexpr int kToolbar[] = {
    kCmdOpen,       kCmdSave,         kSeparator,       kCmdAddNode,   kCmdAddDevice,
    kCmdEditDevice, kCmdDeleteDevice, kSeparator,       kCmdSaveConfig, kCmdFactoryReset,
    kCmdReloadConfig, kSeparator,     kCmdImportConfig, kCmdExportConfig,
};

}  // namespace

// The spans cover static arrays, so they stay valid for the whole program.
std::span<const MainFrameCommand> MainFrameCommands() { return kCommands; }

// A linear search returning the first match; an unknown id, kSeparator included since no command
// uses 0, gives null.
const MainFrameCommand* FindMainFrameCommand(int id) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [id](const MainFrameCommand& c) { return c.id == id; });
  return found == std::end(kCommands) ? nullptr : found;
}

std::span<const MainFrameMenu> MainFrameMenus() { return kMenus; }
std::span<const int> MainFrameToolbar() { return kToolbar; }
