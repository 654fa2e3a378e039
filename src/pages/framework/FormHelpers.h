#pragma once
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "wire/WireField.h"

class QWidget;

// Small pieces that pages of every family use with FormBuilder's rows.

// A combo's entries from a field's value list (list position = wire value).
QStringList ListNames(std::span<const NamedValue> values);

// Form groups stacked in one column line up their fields: the label columns
// take the width of the widest label of them all, the fields follow at once.
void AlignLabelColumns(std::initializer_list<QWidget*> groups);

// Shows or hides (and enables or disables) a control alone.
void ShowControl(QWidget* control, bool shown);
// Shows or hides (and enables or disables) a form field with the caption
// and unit beside it in its group's grid.
void ShowFormRow(QWidget* field, bool shown);
