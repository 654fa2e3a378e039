#pragma once
#include <QHash>
#include <QTreeWidget>
#include <unordered_map>

#include "model/Inventory.h"

class QMenu;
class WorkspaceCommands;

// The device tree: frequency nodes as top-level items, devices as their
// children. It only shows the inventory; the workspace changes the model and
// tells the tree. Context menu entries post the main window's commands.
class CDevTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CDevTreeView(QWidget* parent = nullptr);

  // Where the context menu's entries go (posted, as the main window's
  // commands would be).
  void SetCommands(WorkspaceCommands* commands) { commands_ = commands; }

  // Shows the whole inventory afresh; nothing is selected afterwards.
  void ShowInventory(const Inventory& inventory);
  void AddNodeItem(const FrequencyNodePtr& node);
  // Appends the device as the last child of its node's item and expands the node.
  void AddDeviceItem(const FrequencyNodePtr& node, const DevicePtr& device);
  // Removes the item; nothing is selected afterwards.
  void RemoveDeviceItem(const DevicePtr& device);
  void RemoveNodeItem(const FrequencyNodePtr& node);
  // Takes the item text from the model.
  void UpdateDeviceText(const DevicePtr& device);
  void UpdateNodeText(const FrequencyNodePtr& node);
  // Sets the device's icon by the tree icon rule (online by type, offline).
  void RefreshDeviceIcon(const DeviceNode& device);

  // The image index an item shows (TreeIconIndex); -1 when the device has no item.
  int DeviceIconIndex(DeviceId id) const;
  QTreeWidgetItem* ItemOf(DeviceId id) const;
  QTreeWidgetItem* ItemOf(const FrequencyNodePtr& node) const;

  // The device of the selected item; null when a node or nothing is selected.
  DevicePtr SelectedDevice() const;
  // The node of the selected item; null when a device or nothing is selected.
  FrequencyNodePtr SelectedNode() const;
  // Where Add Device puts a new device: the selected node, or the node of the
  // selected device.
  FrequencyNodePtr NodeForNewDevice() const;
  void Select(const DevicePtr& device);
  void Select(const FrequencyNodePtr& node);

  // The context menu for `underCursor` (may be null: empty space) with its
  // enable rules; the caller owns it.
  QMenu* CreateContextMenu(QTreeWidgetItem* underCursor);

 signals:
  // The selected item became a device.
  void deviceSelected(const DevicePtr& device);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static void SetItemText(QTreeWidgetItem* item, const std::string& name);
  struct Entry {
    FrequencyNodePtr node;  // set on node items
    DevicePtr device;       // set on device items
  };
  void OnCurrentItemChanged(QTreeWidgetItem* current);
  void SetIcon(QTreeWidgetItem* item, int index);
  void ClearSelectionQuietly();
  void Post(void (WorkspaceCommands::*command)());

  WorkspaceCommands* commands_ = nullptr;
  QHash<const QTreeWidgetItem*, Entry> entries_;
  std::unordered_map<DeviceId, QTreeWidgetItem*> deviceItems_;
  std::unordered_map<const FrequencyNode*, QTreeWidgetItem*> nodeItems_;
};
