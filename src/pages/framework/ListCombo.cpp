#include "pages/framework/ListCombo.h"

ListCombo::ListCombo(const QStringList& items, QWidget* parent) : QComboBox(parent) {
  addItems(items);
  setCurrentIndex(-1);
}

void ListCombo::setWireValue(std::uint32_t value) {
  readValue_ = value;
  setCurrentIndex(value < std::uint32_t(count()) ? int(value) : -1);
}

std::optional<std::uint32_t> ListCombo::wireValue() const {
  if (currentIndex() >= 0) return std::uint32_t(currentIndex());
  return readValue_;
}
