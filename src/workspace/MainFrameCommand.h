#pragma once
#include <span>

// The main window's commands, by their identifiers.
enum MainFrameCommandId : int {
  kSeparator = 0,  // in a menu or toolbar layout
  kCmdOpen = 57601,
  kCmdSave = 32803,
  kCmdSaveAs = 32804,
  kCmdExit = 57665,
  kCmdAddNode = 32771,
  kCmdAddDevice = 32772,
  kCmdEditDevice = 32775,
  kCmdDeleteDevice = 32776,
  kCmdSaveConfig = 32795,
  kCmdFactoryReset = 32782,
  kCmdReloadConfig = 32812,
  kCmdImportConfig = 32794,
  kCmdExportConfig = 32805,
  kCmdUserSetting = 32798,
  kCmdAbout = 57664,
};

struct MainFrameCommand {
  int id;
  const char* menuText;
  const char* toolbarText;  // nullptr: not on the toolbar
  const char* icon;         // name in our icon set
  const char* helpText;     // status-bar text while highlighted; "" for none
  const char* shortcut = nullptr;  // the usual key for it, as QKeySequence reads it
};

struct MainFrameMenu {
  const char* title;
  std::span<const int> entries;  // command ids, kSeparator for a separator
};

std::span<const MainFrameCommand> MainFrameCommands();
const MainFrameCommand* FindMainFrameCommand(int id);
// Menus in menu-bar order.
std::span<const MainFrameMenu> MainFrameMenus();
// The toolbar's positions, separators included.
std::span<const int> MainFrameToolbar();
