/*
 * Mirrors an inventory of frequency nodes and their devices in a tree and maps items back to model
 * objects. Three lookups are kept in step: entries_ from item to its node or device, deviceItems_
 * by device id, and nodeItems_ by node pointer; adding and removing updates every lookup that
 * applies. A change of current item emits deviceSelected for device items, and menu actions reach
 * WorkspaceCommands through queued calls. Removals and ShowInventory first clear the selection
 * with signals blocked, so no selection signal fires while items are deleted.
 */
#include "workspace/CDevTreeView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPalette>
#include <QStyleFactory>

#include "model/DeviceCatalogue.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceIcons.h"

namespace {
// Stores the icon index beside the icon itself, so DeviceIconIndex can report which image an item
// shows.
constexpr int kIconIndexRole = Qt::UserRole + 1;
}

CDevTreeView::CDevTreeView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("CDevTreeView"));
  setHeaderHidden(true);
  setColumnCount(1);
  setIconSize(QSize(16, 16));
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  // Lines between items and +/- buttons, as a device tree has always shown
  // them; the platform style may draw neither.
  if (QStyle* lined = QStyleFactory::create(QStringLiteral("Windows"))) {
    lined->setParent(this);
    setStyle(lined);
  }
  // The selection stays visible while another pane has the focus.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
  // Only the new current item is passed on; the previous one is not needed.
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
}

void CDevTreeView::ShowInventory(const Inventory& inventory) {
  // Done before clear() so currentItemChanged does not fire while the items are being deleted.
  ClearSelectionQuietly();
  clear();
  // The maps hold raw pointers to items that clear() has just deleted, so they are emptied as
  // well.
  entries_.clear();
  deviceItems_.clear();
  nodeItems_.clear();
  for (const auto& node : inventory.nodes()) {
    AddNodeItem(node);
    for (const auto& device : node->devices) AddDeviceItem(node, device);
  }
}

void CDevTreeView::SetItemText(QTreeWidgetItem* item, const std::string& name) {
  // A name cut off by a narrow tree is there whole in its tooltip.
  const QString text = QString::fromStdString(name);
  item->setText(0, text);
  item->setToolTip(0, text);
}

void CDevTreeView::AddNodeItem(const FrequencyNodePtr& node) {
  auto* item = new QTreeWidgetItem(this);
  SetItemText(item, node->name);
  SetIcon(item, TreeIconIndex(TreeItemKind::kFrequencyNode, 0, false));
  entries_.insert(item, Entry{node, nullptr});
  // Keyed by the node object's address, so later lookups must pass the same shared node, not an
  // equal copy.
  nodeItems_[node.get()] = item;
}

void CDevTreeView::AddDeviceItem(const FrequencyNodePtr& node, const DevicePtr& device) {
  QTreeWidgetItem* parentItem = ItemOf(node);
  // A device whose node has no item is not shown at all.
  if (!parentItem) return;
  auto* item = new QTreeWidgetItem(parentItem);
  SetItemText(item, device->deviceName);
  entries_.insert(item, Entry{nullptr, device});
  deviceItems_[device->id] = item;
  // Called after the item is registered in deviceItems_, because RefreshDeviceIcon finds the item
  // by device id.
  RefreshDeviceIcon(*device);
  parentItem->setExpanded(true);
}

void CDevTreeView::RemoveDeviceItem(const DevicePtr& device) {
  QTreeWidgetItem* item = ItemOf(device->id);
  if (!item) return;
  // Clearing the selection first keeps currentItemChanged from firing for the item while it is
  // being deleted.
  ClearSelectionQuietly();
  entries_.remove(item);
  deviceItems_.erase(device->id);
  delete item;
}

void CDevTreeView::RemoveNodeItem(const FrequencyNodePtr& node) {
  QTreeWidgetItem* item = ItemOf(node);
  if (!item) return;
  ClearSelectionQuietly();
  // Children are unregistered here because deleting the node item below also deletes its child
  // items.
  for (int i = 0; i < item->childCount(); ++i) {
    const Entry child = entries_.take(item->child(i));
    // take() returns an empty Entry for an unknown item, hence the null check.
    if (child.device) deviceItems_.erase(child.device->id);
  }
  entries_.remove(item);
  nodeItems_.erase(node.get());
  delete item;
}

void CDevTreeView::UpdateDeviceText(const DevicePtr& device) {
  if (auto* item = ItemOf(device->id)) SetItemText(item, device->deviceName);
}

void CDevTreeView::UpdateNodeText(const FrequencyNodePtr& node) {
  if (auto* item = ItemOf(node)) SetItemText(item, node->name);
}

void CDevTreeView::RefreshDeviceIcon(const DeviceNode& device) {
  if (auto* item = ItemOf(device.id))
    SetIcon(item, TreeIconIndex(TreeItemKind::kDevice, device.typeCode.load(), device.isOnline()));
}

int CDevTreeView::DeviceIconIndex(DeviceId id) const {
  const QTreeWidgetItem* item = ItemOf(id);
  return item ? item->data(0, kIconIndexRole).toInt() : -1;
}

QTreeWidgetItem* CDevTreeView::ItemOf(DeviceId id) const {
  const auto it = deviceItems_.find(id);
  return it == deviceItems_.end() ? nullptr : it->second;
}

QTreeWidgetItem* CDevTreeView::ItemOf(const FrequencyNodePtr& node) const {
  const auto it = nodeItems_.find(node.get());
  return it == nodeItems_.end() ? nullptr : it->second;
}

// With no current item, value() returns an empty Entry, so the result is null.
DevicePtr CDevTreeView::SelectedDevice() const { return entries_.value(currentItem()).device; }

FrequencyNodePtr CDevTreeView::SelectedNode() const { return entries_.value(currentItem()).node; }

FrequencyNodePtr CDevTreeView::NodeForNewDevice() const {
  const Entry entry = entries_.value(currentItem());
  if (entry.node) return entry.node;
  // Example: with a device under node A selected, this returns A, so the new device goes next to
  // it.
  if (entry.device && currentItem()->parent()) return entries_.value(currentItem()->parent()).node;
  return nullptr;
}

void CDevTreeView::Select(const DevicePtr& device) {
  if (auto* item = ItemOf(device->id)) setCurrentItem(item);
}

void CDevTreeView::Select(const FrequencyNodePtr& node) {
  if (auto* item = ItemOf(node)) setCurrentItem(item);
}

QMenu* CDevTreeView::CreateContextMenu(QTreeWidgetItem* underCursor) {
  const Entry entry = entries_.value(underCursor);
  const bool onNode = entry.node != nullptr;
  const bool onDevice = entry.device != nullptr;
  auto* menu = new QMenu(this);
  QAction* addNode = menu->addAction(WorkspaceCommandIcon("add-node", DeviceTreeIcon(0)), tr("Add Node"));
  QAction* addDevice = menu->addAction(WorkspaceCommandIcon("add-device", DeviceTreeIcon(1)), tr("Add Device"));
  menu->addSeparator();
  QAction* edit = menu->addAction(WorkspaceCommandIcon("edit"), tr("Edit Device"));
  QAction* remove = menu->addAction(WorkspaceCommandIcon("delete"), tr("Delete Device"));
  // Add Node is enabled only on empty space, Add Device only on a node, Edit and Delete on either
  // kind of item.
  addNode->setEnabled(!onNode && !onDevice);
  addDevice->setEnabled(onNode);
  edit->setEnabled(onNode || onDevice);
  remove->setEnabled(onNode || onDevice);
  // Commands are posted rather than called, so they run after the menu's signal handling has
  // returned.
  connect(addNode, &QAction::triggered, this, [this] { Post(&WorkspaceCommands::AddNode); });
  connect(addDevice, &QAction::triggered, this, [this] { Post(&WorkspaceCommands::AddDevice); });
  connect(edit, &QAction::triggered, this, [this] { Post(&WorkspaceCommands::EditItem); });
  connect(remove, &QAction::triggered, this, [this] { Post(&WorkspaceCommands::DeleteItem); });
  return menu;
}

void CDevTreeView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
  // A right click on an item makes it current, so the posted command acts on it; on empty space
  // the current item stays.
  if (item) setCurrentItem(item);
  QMenu* menu = CreateContextMenu(item);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void CDevTreeView::OnCurrentItemChanged(QTreeWidgetItem* current) {
  const Entry entry = entries_.value(current);
  // Node items and a null current item emit nothing.
  if (entry.device) emit deviceSelected(entry.device);
}

void CDevTreeView::SetIcon(QTreeWidgetItem* item, int index) {
  item->setIcon(0, DeviceTreeIcon(index));
  item->setData(0, kIconIndexRole, index);
}

void CDevTreeView::ClearSelectionQuietly() {
  // The blocker mutes this tree's signals until the function returns.
  const QSignalBlocker block(this);
  setCurrentItem(nullptr);
  clearSelection();
}

void CDevTreeView::Post(void (WorkspaceCommands::*command)()) {
  if (!commands_) return;
  // commands_ is checked again when the queued call runs, since it may have been reset after
  // posting.
  QMetaObject::invokeMethod(
      this, [this, command] { if (commands_) (commands_->*command)(); }, Qt::QueuedConnection);
}
