#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

#include "wire/WireField.h"

class CFormTemplateView;
class QGridLayout;
class QTabBar;

// The grid of the tuner input pages: one row of edits and combos per tuner,
// each registered under its column's control id plus the row, and for
// sixteen tuners the two tabs "Channel 1-8" and "Channel 8-16", eight rows
// shown at a time.
namespace TunerRowGrid {

using ComboColumn = std::pair<int, std::span<const NamedValue>>;

// The tab bar in the grid's first row; `switched(tab)` runs when the
// operator changes the tab.
QTabBar* AddChannelTabs(CFormTemplateView* page, QGridLayout* grid, int controlId, int columns,
                        std::function<void(int)> switched);
// Edits of `width` pixels, then combos, from `column` on in grid row `gridRow`.
void AddRow(CFormTemplateView* page, QGridLayout* grid, int row, int gridRow, int column,
            std::initializer_list<int> editIds, std::initializer_list<ComboColumn> combos);

}  // namespace TunerRowGrid
