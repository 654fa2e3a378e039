/*
 * Builds a page's grid layout from groups, each group with a grid of its own: caption in column 0,
 * field in column 1, unit in column 2. groupRow_ and groupColumn_ place the next group in the page
 * grid, and row_ places the next row in the current group. Buttons are gathered in one row that
 * Finish puts under all groups, so Finish has to come after the last group and button.
 */
#include "pages/framework/FormBuilder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/ListCombo.h"

FormBuilder::FormBuilder(CFormTemplateView* page) : page_(page), pageLayout_(new QGridLayout(page)) {
  pageLayout_->setContentsMargins(12, 12, 12, 12);
  pageLayout_->setHorizontalSpacing(16);
}

FormBuilder& FormBuilder::Group(const QString& title) {
  group_ = new QGroupBox(title, page_);
  grid_ = new QGridLayout(group_);
  // The field column takes the group's spare width.
  grid_->setColumnStretch(1, 1);
  // Groups stack downward in the current column.
  pageLayout_->addWidget(group_, groupRow_++, groupColumn_, Qt::AlignTop);
  row_ = 0;
  return *this;
}

FormBuilder& FormBuilder::NextColumn() {
  ++groupColumn_;
  groupRow_ = 0;
  // Clearing the group makes the next row open an untitled group in the new column.
  group_ = nullptr;
  grid_ = nullptr;
  return *this;
}

QGridLayout* FormBuilder::CurrentGrid() {
  // Rows added before any Group call go into an untitled group.
  if (!grid_) Group(QString());
  return grid_;
}

void FormBuilder::AddRow(const QString& label, QWidget* field, const QString& unit) {
  QGridLayout* grid = CurrentGrid();
  // A page may have placed rows of its own in the group's grid: go below
  // them rather than over them.
  while (grid->itemAtPosition(row_, 0) || grid->itemAtPosition(row_, 1)) ++row_;
  // An empty label adds no caption and leaves lastLabel_ null.
  lastLabel_ = label.isEmpty() ? nullptr : new QLabel(label, group_);
  if (lastLabel_) {
    MarkCaption(lastLabel_);
    grid->addWidget(lastLabel_, row_, 0);
  }
  grid->addWidget(field, row_, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, group_), row_, 2);
  ++row_;
}

QLineEdit* FormBuilder::Edit(int controlId, const QString& label, int maxLength, const QString& unit) {
  auto* edit = new QLineEdit(page_);
  // The default maxLength is 32767.
  edit->setMaxLength(maxLength);
  page_->RegisterControl(controlId, edit);
  AddRow(label, edit, unit);
  return edit;
}

ListCombo* FormBuilder::Combo(int controlId, const QString& label, const QStringList& items) {
  auto* combo = new ListCombo(items, page_);
  page_->RegisterControl(controlId, combo);
  AddRow(label, combo, {});
  return combo;
}

QCheckBox* FormBuilder::Check(int controlId, const QString& label) {
  auto* check = new QCheckBox(label, page_);
  page_->RegisterControl(controlId, check);
  // The check box shows its own text, so no caption is placed beside it.
  AddRow({}, check, {});
  return check;
}

QRadioButton* FormBuilder::Radio(int controlId, const QString& text) {
  auto* radio = new QRadioButton(text, page_);
  page_->RegisterControl(controlId, radio);
  AddRow({}, radio, {});
  return radio;
}

void FormBuilder::MarkCaption(QLabel* label) { label->setProperty(kCaptionProperty, true); }

bool FormBuilder::IsCaption(const QLabel* label) { return label->property(kCaptionProperty).toBool(); }

void FormBuilder::AddField(int controlId, const QString& label, QWidget* field, const QString& unit) {
  page_->RegisterControl(controlId, field);
  AddRow(label, field, unit);
}

QLabel* FormBuilder::Text(int controlId, const QString& label) {
  auto* text = new QLabel(page_);
  page_->RegisterControl(controlId, text);
  AddRow(label, text, {});
  return text;
}

QPushButton* FormBuilder::Button(int controlId, const QString& text) {
  // The button row is created on first use and joins the page only in Finish.
  if (!buttons_) buttons_ = new QHBoxLayout;
  auto* button = new QPushButton(text, page_);
  page_->RegisterControl(controlId, button);
  buttons_->addWidget(button);
  return button;
}

void FormBuilder::Finish() {
  // One NextColumn call gives groupColumn_ 1, so 2 columns.
  const int columns = std::max(1, groupColumn_ + 1);
  int rows = 0;
  for (int c = 0; c < pageLayout_->columnCount(); ++c) rows = std::max(rows, pageLayout_->rowCount());
  if (buttons_) {
    buttons_->addStretch(1);
    // The button row spans every group column below the last row.
    pageLayout_->addLayout(buttons_, rows, 0, 1, columns);
    ++rows;
  }
  // The empty row and column after the content take the spare space, keeping the form at the top
  // left.
  pageLayout_->setRowStretch(rows, 1);
  pageLayout_->setColumnStretch(columns, 1);
}
