/*
 * Adds the tuner pages' widgets to a grid and registers each with the page under a control id, so
 * the page can find a row's edits and combos by id.
 */
#include "pages/receiver/TunerRowGrid.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTabBar>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/FormHelpers.h"

namespace TunerRowGrid {

namespace {
constexpr int kEditWidth = 90;
}

QTabBar* AddChannelTabs(CFormTemplateView* page, QGridLayout* grid, int controlId, int columns,
                        std::function<void(int)> switched) {
  auto* tabs = new QTabBar(page);
  tabs->addTab(QStringLiteral("Channel 1-8"));
  tabs->addTab(QStringLiteral("Channel 8-16"));
  page->RegisterControl(controlId, tabs);
  grid->addWidget(tabs, 0, 0, 1, columns);
  // With the page as context, the connection goes when the page does; the new tab index is passed
  // to switched.
  QObject::connect(tabs, &QTabBar::currentChanged, page, std::move(switched));
  return tabs;
}

void AddRow(CFormTemplateView* page, QGridLayout* grid, int row, int gridRow, int column,
            std::initializer_list<int> editIds, std::initializer_list<ComboColumn> combos) {
  for (int id : editIds) {
    auto* edit = new QLineEdit(page);
    edit->setFixedWidth(kEditWidth);
    // Ids run upward by row from each column's base id, so column base ids must lie further apart
    // than the row count.
    page->RegisterControl(id + row, edit);
    grid->addWidget(edit, gridRow, column++);
  }
  for (const auto& [id, values] : combos) {
    auto* combo = new ListCombo(ListNames(values), page);
    page->RegisterControl(id + row, combo);
    grid->addWidget(combo, gridRow, column++);
  }
}

}  // namespace TunerRowGrid
