/*
 * A combo whose entry index is the wire value. It keeps the last value read, so a value outside
 * the list is written back unchanged. SelectValue picks the index, wireValue prefers the current
 * selection over the stored value, and setItems rebuilds the entries with signals blocked and
 * selects again.
 */
#include "pages/framework/ListCombo.h"

ListCombo::ListCombo(const QStringList& items, QWidget* parent) : QComboBox(parent) {
  addItems(items);
  // addItems selects the first entry of an empty combo; -1 undoes that until a value arrives.
  setCurrentIndex(-1);
}

void ListCombo::SelectValue(std::uint32_t value) {
  // With 4 entries, value 2 selects index 2. Value 7 goes to the mapping, and a mapping result
  // outside 0..3 selects nothing.
  if (value < std::uint32_t(count())) {
    setCurrentIndex(int(value));
    return;
  }
  const int mapped = mapping_ ? mapping_(value, count()) : -1;
  setCurrentIndex(mapped >= 0 && mapped < count() ? mapped : -1);
}

void ListCombo::setWireValue(std::uint32_t value) {
  // Kept even when the value is in range, so setItems can restore it later.
  readValue_ = value;
  SelectValue(value);
}

std::optional<std::uint32_t> ListCombo::wireValue() const {
  // The selection wins: after the operator picks index 1, this returns 1 even though 7 was read.
  if (currentIndex() >= 0) return std::uint32_t(currentIndex());
  return readValue_;
}

void ListCombo::setItems(const QStringList& items) {
  const bool selected = currentIndex() >= 0;
  const std::optional<std::uint32_t> value = wireValue();
  // Keeps currentIndexChanged from firing during the clear and rebuild.
  const QSignalBlocker quiet(this);
  clear();
  addItems(items);  // an empty combo selects the first entry added: undone below
  if (!value) {
    setCurrentIndex(-1);
  } else if (selected && *value < std::uint32_t(count())) {
    setCurrentIndex(int(*value));
  } else {
    // The selection fell off the list: what was read goes back.
    if (readValue_) SelectValue(*readValue_);
    else setCurrentIndex(-1);
  }
}

void ListCombo::clearWireValue() {
  readValue_.reset();
  setCurrentIndex(-1);
}
