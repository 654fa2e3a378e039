#pragma once

// What the main window's menu, toolbar and the tree's context menu ask of the
// workspace. The main frame handles Exit, User Setting and About itself and
// forwards everything else here.
class WorkspaceCommands {
 public:
  virtual ~WorkspaceCommands() = default;

  virtual void OpenInventory() = 0;                // 57601 Open
  virtual void SaveInventory() = 0;                // 32803 Save
  virtual void SaveInventoryAs() = 0;              // 32804 Save as
  virtual void AddNode() = 0;                      // 32771 Add Node
  virtual void AddDevice() = 0;                    // 32772 Add Device
  virtual void EditItem() = 0;                     // 32775 Edit Device (device or node)
  virtual void DeleteItem() = 0;                   // 32776 Delete Device (device or node)
  virtual void RunConfigOperation(int operation) = 0;  // 1 save 32795, 2 reload 32812, 3 reset 32782
  virtual void ImportConfig() = 0;                 // 32794
  virtual void ExportConfig() = 0;                 // 32805
};
