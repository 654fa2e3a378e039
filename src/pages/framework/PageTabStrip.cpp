/*
 * A QTabBar that tracks its own selected_ index and sends every currentChanged through
 * OnCurrentChanged, where the guard may undo the move. quiet_ marks changes the strip makes
 * itself, during a rebuild or an undo, so those skip both the guard and tabSelected.
 */
#include "pages/framework/PageTabStrip.h"

PageTabStrip::PageTabStrip(QWidget* parent) : QTabBar(parent) {
  connect(this, &QTabBar::currentChanged, this, &PageTabStrip::OnCurrentChanged);
}

void PageTabStrip::SetTabs(const QStringList& titles) {
  const int keep = selected_;
  // removeTab and addTab fire currentChanged; quiet_ keeps those events from reaching the guard.
  quiet_ = true;
  while (count() > 0) removeTab(count() - 1);
  for (const QString& title : titles) addTab(title);
  // If tab 3 was selected and only 2 titles come back, tab 0 is selected.
  if (count() > 0) setCurrentIndex(keep >= 0 && keep < count() ? keep : 0);
  quiet_ = false;
  // Resynchronised after the rebuild; -1 when there are no titles.
  selected_ = currentIndex();
}

QStringList PageTabStrip::titles() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << tabText(i);
  return out;
}

bool PageTabStrip::SelectTab(int index) {
  if (index < 0 || index >= count()) return false;
  setCurrentIndex(index);  // goes through the guard like a click
  // False when the guard refused, because selected_ then still holds the old tab.
  return selected_ == index;
}

void PageTabStrip::OnCurrentChanged(int index) {
  if (quiet_ || index == selected_) return;
  const int from = selected_;
  // The first selection (from -1) is never put to the guard.
  if (guard_ && from >= 0 && !guard_(from, index)) {
    // Refused: the strip shows the old tab again without telling anyone.
    quiet_ = true;
    // The currentChanged fired by this call comes back while quiet_ is set and is ignored.
    setCurrentIndex(from);
    quiet_ = false;
    return;
  }
  selected_ = index;
  emit tabSelected(index, from);
}
