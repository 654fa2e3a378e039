/*
 * Grid helpers for form groups laid out as caption in column 0, field in column 1 and unit in
 * column 2. They build combo entries from named values, give every group the same label column
 * width, and show or hide a field together with its caption and unit.
 */
#include "pages/framework/FormHelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

QStringList ListNames(std::span<const NamedValue> values) {
  QStringList names;
  // Names go out in span order, so entry i stands for value i. Each name is converted with its
  // explicit size, so it needs no terminator.
  for (const auto& v : values) names << QString::fromUtf8(v.name.data(), qsizetype(v.name.size()));
  return names;
}

void AlignLabelColumns(std::initializer_list<QWidget*> groups) {
  // findChildren searches the whole subtree, so every QLabel under a group counts toward the
  // width, not only the column-0 captions.
  int width = 0;
  for (QWidget* group : groups)
    for (const QLabel* label : group->findChildren<QLabel*>()) width = std::max(width, label->sizeHint().width());
  // A group whose layout is not a QGridLayout is left as it is.
  for (QWidget* group : groups)
    if (auto* grid = qobject_cast<QGridLayout*>(group->layout())) {
      grid->setColumnMinimumWidth(0, width);
      // Spare width goes to the right of the units, not between label and field.
      grid->setColumnStretch(1, 0);
      grid->setColumnStretch(3, 1);
    }
}

void ShowFormRow(QWidget* field, bool shown) {
  field->setVisible(shown);
  field->setEnabled(shown);
  auto* grid = field->parentWidget() ? qobject_cast<QGridLayout*>(field->parentWidget()->layout()) : nullptr;
  const int index = grid ? grid->indexOf(field) : -1;
  // A field that is not placed directly in its parent's grid changes only itself.
  if (index < 0) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  // Columns 0 and 2 of the field's row hold the caption and the unit; the field itself was already
  // handled above.
  for (int c : {0, 2})
    if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget()) item->widget()->setVisible(shown);
}

void ShowControl(QWidget* control, bool shown) {
  control->setVisible(shown);
  control->setEnabled(shown);
}
