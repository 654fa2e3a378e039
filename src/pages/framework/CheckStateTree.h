#pragma once
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

// A tree whose items may carry a three-state check mark (unchecked, checked,
// third state; the third state is drawn as the partly-checked box) and a
// 64-bit item datum (a program or stream tag).
//
// A click on a mark, by the operator or through ClickMark:
//  - on an item without marked children (a stream): its mark moves on by the
//    next-mark rule, then every marked ancestor is recomputed from its
//    children by the parent rule;
//  - on an item with marked children (a program): it takes its own next mark
//    and hands it to all its marked descendants, then its ancestors are
//    recomputed.
// Marks set by SetMark (building the tree from device data) do not propagate.
class CheckStateTree : public QTreeWidget {
  Q_OBJECT

 public:
  enum Mark { kUnchecked = 0, kChecked = 1, kThird = 2 };
  using NextMarkRule = std::function<Mark(const QTreeWidgetItem* item, Mark current)>;
  using ParentMarkRule = std::function<Mark(const std::vector<Mark>& children)>;

  explicit CheckStateTree(QWidget* parent = nullptr);

  // Default cycle: unchecked, checked, third state, unchecked.
  static Mark CycleMark(Mark current);
  // Default parent rule: checked when any child is checked, else the third
  // state when any child has it, else unchecked.
  static Mark MarkFromChildren(const std::vector<Mark>& children);

  void setNextMarkRule(NextMarkRule rule) { nextRule_ = std::move(rule); }
  void setParentMarkRule(ParentMarkRule rule) { parentRule_ = std::move(rule); }

  // Adds an item under `parent` (top level when null), without or with a mark.
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, std::int64_t data = 0);
  QTreeWidgetItem* AddMarkedItem(QTreeWidgetItem* parent, const QString& text, Mark mark, std::int64_t data = 0);

  static std::int64_t ItemData(const QTreeWidgetItem* item);
  static void SetItemData(QTreeWidgetItem* item, std::int64_t data);
  // First item in tree order holding `data`, or null.
  QTreeWidgetItem* FindByData(std::int64_t data) const;

  static bool HasMark(const QTreeWidgetItem* item);
  static Mark MarkOf(const QTreeWidgetItem* item);  // kUnchecked for an item without a mark
  void SetMark(QTreeWidgetItem* item, Mark mark);
  // What a click on the item's mark does (see above). Emits markClicked.
  void ClickMark(QTreeWidgetItem* item);

 signals:
  void markClicked(QTreeWidgetItem* item);

 private:
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void ApplyMark(QTreeWidgetItem* item, Mark mark);
  void GiveToDescendants(QTreeWidgetItem* item, Mark mark);
  void RecomputeAncestors(QTreeWidgetItem* item);
  static bool HasMarkedChildren(const QTreeWidgetItem* item);

  NextMarkRule nextRule_;
  ParentMarkRule parentRule_;
  bool applying_ = false;  // the tree itself is changing marks
};
