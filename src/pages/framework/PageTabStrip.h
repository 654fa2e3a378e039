#pragma once
#include <QStringList>
#include <QTabBar>
#include <functional>

// A tab strip whose tabs a page rebuilds at run time (one tab per module or
// channel the device reports) and whose changes the page may refuse: before
// the selection moves, the change guard is asked, typically to collect the
// controls into the entry being left. A refusal keeps the old tab selected.
class PageTabStrip : public QTabBar {
  Q_OBJECT

 public:
  // Asked before the selection moves from `from` to `to`; false keeps `from`.
  using ChangeGuard = std::function<bool(int from, int to)>;

  explicit PageTabStrip(QWidget* parent = nullptr);

  void setChangeGuard(ChangeGuard guard) { guard_ = std::move(guard); }

  // Replaces the tabs. The selected index is kept when it still exists, else
  // the first tab is selected. A rebuild is not a change the operator made:
  // the guard is not asked and tabSelected is not emitted.
  void SetTabs(const QStringList& titles);
  QStringList titles() const;

  // Selects a tab as a click does: the guard may refuse. True when `index`
  // is the selected tab afterwards.
  bool SelectTab(int index);
  int selectedTab() const { return selected_; }

 signals:
  // The selection moved and the guard agreed.
  void tabSelected(int index, int previous);

 private:
  void OnCurrentChanged(int index);

  ChangeGuard guard_;
  int selected_ = -1;
  bool quiet_ = false;  // set while the strip itself moves the selection
};
