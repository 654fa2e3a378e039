#pragma once
#include <QComboBox>
#include <QStringList>
#include <cstdint>
#include <optional>

// A drop-down list whose positions are wire values. A wire value outside the
// list leaves nothing selected and is written back exactly as it was read;
// nothing ever invents a value in its place.
class ListCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit ListCombo(const QStringList& items, QWidget* parent = nullptr);

  void setWireValue(std::uint32_t value);
  // The selected position, or the value as read when nothing is selected;
  // nothing when no value was ever read and nothing is selected.
  std::optional<std::uint32_t> wireValue() const;
  bool holdsOutOfListValue() const { return currentIndex() < 0 && readValue_.has_value(); }

 private:
  std::optional<std::uint32_t> readValue_;
};
