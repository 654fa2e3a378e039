/*
 * Keeps each item's mark in its own role and mirrors it into the check state only for drawing.
 * applying_ is set around every change the tree makes itself, so OnItemChanged reacts only to the
 * view's check box. Such a toggle is routed to ClickMark, which applies the next-mark rule, hands
 * the mark to marked descendants, recomputes marked ancestors and emits markClicked. Item data
 * sits in a separate role as a 64-bit integer.
 */
#include "pages/framework/CheckStateTree.h"

#include <QTreeWidgetItemIterator>
#include <utility>

namespace {

// The mark itself lives in a role of its own; the check state role only draws it,
// so a change made by the view's check box can be told from one the tree made.
constexpr int kDataRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;

Qt::CheckState Drawn(CheckStateTree::Mark mark) {
  switch (mark) {
    case CheckStateTree::kChecked: return Qt::Checked;
    case CheckStateTree::kThird: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
  }
}

}  // namespace

CheckStateTree::CheckStateTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  connect(this, &QTreeWidget::itemChanged, this, &CheckStateTree::OnItemChanged);
}

// Example: kChecked becomes kThird; any value outside the enum becomes kUnchecked.
CheckStateTree::Mark CheckStateTree::CycleMark(Mark current) {
  switch (current) {
    case kUnchecked: return kChecked;
    case kChecked: return kThird;
    default: return kUnchecked;
  }
}

// Checked wins at once: {kThird, kChecked} gives kChecked, {kThird, kUnchecked} gives kThird, and
// an empty list gives kUnchecked.
CheckStateTree::Mark CheckStateTree::MarkFromChildren(const std::vector<Mark>& children) {
  bool third = false;
  for (Mark m : children) {
    if (m == kChecked) return kChecked;
    if (m == kThird) third = true;
  }
  return third ? kThird : kUnchecked;
}

QTreeWidgetItem* CheckStateTree::AddItem(QTreeWidgetItem* parent, const QString& text, std::int64_t data) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  // Qt's own tri-state propagation would fight the page's rules.
  item->setFlags(item->flags() & ~(Qt::ItemIsAutoTristate | Qt::ItemIsUserTristate));
  // setText and setData emit itemChanged; std::exchange restores the previous flag, so a nested
  // call keeps the outer caller's value.
  const bool was = std::exchange(applying_, true);
  item->setText(0, text);
  item->setData(0, kDataRole, QVariant::fromValue<qint64>(data));
  applying_ = was;
  return item;
}

QTreeWidgetItem* CheckStateTree::AddMarkedItem(QTreeWidgetItem* parent, const QString& text, Mark mark,
                                               std::int64_t data) {
  QTreeWidgetItem* item = AddItem(parent, text, data);
  ApplyMark(item, mark);
  return item;
}

std::int64_t CheckStateTree::ItemData(const QTreeWidgetItem* item) {
  // A null item and an item with no data both give 0.
  return item ? item->data(0, kDataRole).toLongLong() : 0;
}

void CheckStateTree::SetItemData(QTreeWidgetItem* item, std::int64_t data) {
  if (item) item->setData(0, kDataRole, QVariant::fromValue<qint64>(data));
}

QTreeWidgetItem* CheckStateTree::FindByData(std::int64_t data) const {
  // Walks in pre-order; when several items hold the same datum only the first is found.
  for (QTreeWidgetItemIterator it(const_cast<CheckStateTree*>(this)); *it; ++it)
    if (ItemData(*it) == data) return *it;
  return nullptr;
}

// AddItem never sets the mark role, so only AddMarkedItem and SetMark give an item a mark.
bool CheckStateTree::HasMark(const QTreeWidgetItem* item) { return item && item->data(0, kMarkRole).isValid(); }

CheckStateTree::Mark CheckStateTree::MarkOf(const QTreeWidgetItem* item) {
  if (!HasMark(item)) return kUnchecked;
  const int v = item->data(0, kMarkRole).toInt();
  // Stored values other than kChecked and kThird read back as kUnchecked.
  return v == kChecked ? kChecked : v == kThird ? kThird : kUnchecked;
}

void CheckStateTree::ApplyMark(QTreeWidgetItem* item, Mark mark) {
  const bool was = std::exchange(applying_, true);
  item->setData(0, kMarkRole, int(mark));
  item->setCheckState(0, Drawn(mark));
  applying_ = was;
}

void CheckStateTree::SetMark(QTreeWidgetItem* item, Mark mark) {
  if (item) ApplyMark(item, mark);
}

bool CheckStateTree::HasMarkedChildren(const QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i)
    if (HasMark(item->child(i))) return true;
  return false;
}

// An unmarked child is skipped along with its whole subtree.
void CheckStateTree::GiveToDescendants(QTreeWidgetItem* item, Mark mark) {
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    if (!HasMark(child)) continue;
    ApplyMark(child, mark);
    GiveToDescendants(child, mark);
  }
}

void CheckStateTree::RecomputeAncestors(QTreeWidgetItem* item) {
  // The walk stops at the first unmarked ancestor or at the root, and only marked children are
  // counted.
  for (QTreeWidgetItem* parent = item->parent(); parent && HasMark(parent); parent = parent->parent()) {
    std::vector<Mark> marks;
    for (int i = 0; i < parent->childCount(); ++i)
      if (HasMark(parent->child(i))) marks.push_back(MarkOf(parent->child(i)));
    ApplyMark(parent, parentRule_ ? parentRule_(marks) : MarkFromChildren(marks));
  }
}

void CheckStateTree::ClickMark(QTreeWidgetItem* item) {
  if (!HasMark(item)) return;
  // A custom rule also receives the item, so it can decide per item.
  const Mark next = nextRule_ ? nextRule_(item, MarkOf(item)) : CycleMark(MarkOf(item));
  ApplyMark(item, next);
  // Without marked children the click changes only this item before ancestors are recomputed.
  if (HasMarkedChildren(item)) GiveToDescendants(item, next);
  RecomputeAncestors(item);
  emit markClicked(item);
}

void CheckStateTree::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (applying_ || column != 0 || !HasMark(item)) return;
  // The view's check box toggled the drawn state; the tree's rules decide instead.
  if (item->checkState(0) == Drawn(MarkOf(item))) return;
  // The box's new state is discarded: a mark kChecked clicked to Unchecked becomes kThird under
  // CycleMark and is drawn partly checked.
  ClickMark(item);
}
