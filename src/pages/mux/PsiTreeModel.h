#pragma once
#include <QAbstractItemModel>

class PsiItem;

// A read-only item model over a PSI field tree: one column, the item labels
// as shown (names through PsiNameForDisplay), descriptor groups and
// descriptors in blue. The tree is owned elsewhere; Reset after any change.
class PsiTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit PsiTreeModel(PsiItem& root, QObject* parent = nullptr) : QAbstractItemModel(parent), root_(root) {}

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Around a change of the tree's structure.
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }
  PsiItem* itemAt(const QModelIndex& index) const;
  QModelIndex indexOf(const PsiItem* item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Descriptor groups and descriptor items are drawn in blue.
  static bool IsDescriptorItem(const PsiItem& item);

 private:
  PsiItem& root_;
};
