/*
 * Binds form controls to fields of a WireRecord, for either the record's own fields or one element
 * of a repeated record array. The Add methods build each control through FormBuilder and record a
 * Row with its control id, field, kind and list entries. ShowAt copies values from the record into
 * the controls. CollectAt writes them back in row order and returns the first refusal. The array
 * overloads move every field by the element's position and prefix text paths with the element's
 * path. SetItems changes a combo's list later while keeping the same code selected.
 */
#include "pages/encoder/EncoderChannelRows.h"

#include <QCheckBox>
#include <QLineEdit>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "wire/FieldEntry.h"

namespace {

// Linear search that returns the index of the first entry holding `value`, or -1 when none does,
// so a duplicate code always maps to its first entry.
int PositionOf(std::span<const NamedValue> items, std::uint32_t value) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].value == value) return int(i);
  return -1;
}

// Builds the text-path prefix for one element: an array named "channels" at index 1 gives
// "channels[1].", and the field name is appended after it.
std::string ElementPath(const WireRecordArray& array, std::size_t index) {
  return std::string(array.name) + "[" + std::to_string(index) + "].";
}

}  // namespace

void EncoderChannelRows::AddCombo(FormBuilder& form, int controlId, const WireField& field, const QString& caption,
                                  std::span<const NamedValue> items, int fallback) {
  // The row keeps only a span and a field pointer, so both the list and the field must outlive the
  // rows.
  if (items.empty()) items = field.values;
  form.Combo(controlId, caption, ListNames(items));
  rows_.push_back({controlId, &field, Kind::kCombo, items, fallback});
}

void EncoderChannelRows::AddEdit(FormBuilder& form, int controlId, const WireField& field, const QString& caption,
                                 const QString& unit) {
  // Text fields get the largest length limit; numeric and hex entries are limited to 10
  // characters, enough for any 32-bit decimal value.
  const int maxLength = field.format == FieldFormat::kText ? 32767 : 10;
  form.Edit(controlId, caption, maxLength, unit);
  rows_.push_back({controlId, &field, Kind::kEdit, {}});
}

void EncoderChannelRows::AddCheck(FormBuilder& form, int controlId, const WireField& field, const QString& caption) {
  form.Check(controlId, caption);
  rows_.push_back({controlId, &field, Kind::kCheck, {}});
}

void EncoderChannelRows::AddBitCheck(FormBuilder& form, int controlId, const WireField& field, std::uint32_t bit,
                                     const QString& caption) {
  form.Check(controlId, caption);
  rows_.push_back({controlId, &field, Kind::kBit, {}, -1, bit});
}

// Returns the first row with this control id, or nullptr when there is none.
EncoderChannelRows::Row* EncoderChannelRows::FindRow(int controlId) {
  for (Row& row : rows_)
    if (row.controlId == controlId) return &row;
  return nullptr;
}

void EncoderChannelRows::SetItems(int controlId, std::span<const NamedValue> items) {
  Row* row = FindRow(controlId);
  if (!row || row->kind != Kind::kCombo) return;
  auto* combo = page_.controlAs<ListCombo>(controlId);
  // Reads the current selection's code through the old list before the combo is cleared. For
  // example, "64QAM" (code 2) selected and a new list {{2,"64QAM"},{4,"256QAM"}} selects index 0;
  // a code missing from the new list selects nothing.
  const int at = combo->currentIndex();
  const std::optional<std::uint32_t> code =
      at >= 0 && std::size_t(at) < row->items.size() ? std::optional(row->items[std::size_t(at)].value) : std::nullopt;
  row->items = items;
  combo->clear();
  combo->addItems(ListNames(items));
  combo->setCurrentIndex(code ? PositionOf(items, *code) : -1);
}

void EncoderChannelRows::Show(const WireRecord& record, const WireRecordArray& array, std::size_t index) const {
  ShowAt(record, array.PositionOf(index), ElementPath(array, index));
}

FieldResult EncoderChannelRows::Collect(WireRecord& record, const WireRecordArray& array, std::size_t index) const {
  return CollectAt(record, array.PositionOf(index), ElementPath(array, index));
}

void EncoderChannelRows::ShowAt(const WireRecord& record, std::size_t shift, const std::string& path) const {
  for (const Row& row : rows_) {
    const WireField field = ShiftField(*row.field, shift);
    // Text fields are never read as numbers here; they are fetched by path in the edit case below.
    const std::uint32_t value = row.field->isNumber() ? record.Get(field) : 0;
    switch (row.kind) {
      case Kind::kCombo: {
        auto* combo = page_.controlAs<ListCombo>(row.controlId);
        int at = PositionOf(row.items, value);
        // A code missing from the list selects the row's fallback entry, or nothing when the
        // fallback is -1.
        if (at < 0) at = row.fallback;
        combo->clearWireValue();
        combo->setCurrentIndex(at);
        break;
      }
      case Kind::kCheck: page_.controlAs<QCheckBox>(row.controlId)->setChecked(value != 0); break;
      case Kind::kBit: page_.controlAs<QCheckBox>(row.controlId)->setChecked((value & row.bit) != 0); break;
      case Kind::kEdit: {
        auto* edit = page_.controlAs<QLineEdit>(row.controlId);
        if (row.field->format == FieldFormat::kHex) {
          // Uppercase hex without a prefix: 0x1a2b shows as "1A2B".
          edit->setText(QString::number(value, 16).toUpper());
        } else if (row.field->isNumber()) {
          edit->setText(QString::number(value));
        } else {
          std::string text;
          record.GetText(path + std::string(row.field->name), text);
          edit->setText(QString::fromStdString(text));
        }
        break;
      }
    }
  }
}

FieldResult EncoderChannelRows::CollectAt(WireRecord& record, std::size_t shift, const std::string& path) const {
  for (const Row& row : rows_) {
    // Disabled controls are skipped, so their bytes keep the record's current value.
    if (!page_.control(row.controlId)->isEnabled()) continue;
    const WireField field = ShiftField(*row.field, shift);
    FieldResult result;
    switch (row.kind) {
      case Kind::kCombo: {
        const int at = page_.controlAs<ListCombo>(row.controlId)->currentIndex();
        // Nothing selected: the code goes back as read.
        if (at >= 0 && std::size_t(at) < row.items.size())
          result = SetFieldEntry(record, field, row.items[std::size_t(at)].value);
        break;
      }
      case Kind::kCheck: {
        const bool on = page_.controlAs<QCheckBox>(row.controlId)->isChecked();
        // Writes only when the box differs from the stored state, so a stored 5 stays 5 while the
        // box remains checked.
        if (on != (record.Get(field) != 0)) result = record.Set(field, on ? 1 : 0);
        break;
      }
      case Kind::kBit: {
        const bool on = page_.controlAs<QCheckBox>(row.controlId)->isChecked();
        const std::uint32_t value = record.Get(field);
        // Always writes, but only this row's bit changes: value 0x06 with bit 0x04 cleared becomes
        // 0x02.
        result = record.Set(field, on ? value | row.bit : value & ~row.bit);
        break;
      }
      case Kind::kEdit: {
        const QString text = page_.controlAs<QLineEdit>(row.controlId)->text();
        if (row.field->isNumber())
          result = ApplyFieldEntry(record, field, text.trimmed().toStdString());
        else
          result = record.SetText(path + std::string(row.field->name), text.toStdString());
        break;
      }
    }
    if (!result) return result;
  }
  return FieldResult::Ok();
}
