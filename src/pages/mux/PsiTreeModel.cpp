/*
 * Maps a PSI field tree onto Qt model indexes. Each index carries its PsiItem as the internal
 * pointer, so itemAt, index and parent move between items and indexes without any lookup table.
 * The invisible top level has exactly one row, the root item. Below it, a row is the child's
 * position as the item reports it. data returns the display label, and for descriptor groups and
 * descriptor tags it also returns a blue foreground.
 */
#include "pages/mux/PsiTreeModel.h"

#include <QBrush>
#include <QColor>

#include "psi/PsiDisplayText.h"
#include "psi/PsiItem.h"

bool PsiTreeModel::IsDescriptorItem(const PsiItem& item) {
  static constexpr std::string_view kGroups[] = {"descriptors", "program_info_descriptors", "network_descriptors",
                                                 "es_descriptors"};
  for (auto group : kGroups)
    if (item.label() == group) return true;
  // rfind with start position 0 can only match at the beginning, so this is a prefix test: a label
  // such as "descriptor_tag(8bits)0x:48" counts as a descriptor.
  return item.label().rfind("descriptor_tag(8bits)0x:", 0) == 0;
}

PsiItem* PsiTreeModel::itemAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<PsiItem*>(index.internalPointer()) : nullptr;
}

QModelIndex PsiTreeModel::indexOf(const PsiItem* item) const {
  if (!item) return {};
  // The root has no parent and sits at row 0 of the top level, which matches index(0, 0, {}).
  const int row = item->parent() ? int(item->indexInParent()) : 0;
  return createIndex(row, 0, const_cast<PsiItem*>(item));
}

QModelIndex PsiTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // At the top level only row 0 exists, and it maps to root_.
  if (!parent.isValid()) return row == 0 ? createIndex(0, 0, &root_) : QModelIndex();
  PsiItem* item = itemAt(parent);
  PsiItem* child = item ? item->childAt(std::size_t(row)) : nullptr;
  return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex PsiTreeModel::parent(const QModelIndex& child) const {
  PsiItem* item = itemAt(child);
  // The root's parent is the invalid index, which is the top level.
  if (!item || !item->parent()) return {};
  return indexOf(item->parent());
}

int PsiTreeModel::rowCount(const QModelIndex& parent) const {
  // The top level always has one row, the root.
  if (!parent.isValid()) return 1;
  PsiItem* item = itemAt(parent);
  return item ? int(item->childCount()) : 0;
}

QVariant PsiTreeModel::data(const QModelIndex& index, int role) const {
  const PsiItem* item = itemAt(index);
  if (!item) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(PsiLabelForDisplay(*item));
  if (role == Qt::ForegroundRole && IsDescriptorItem(*item)) return QBrush(QColor(Qt::blue));
  return {};
}
