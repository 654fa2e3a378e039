#pragma once
#include <QComboBox>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// A drop-down list whose positions are wire values. A wire value outside the
// list leaves nothing selected and is written back exactly as it was read;
// nothing ever invents a value in its place. A page whose rules map such a
// value to an entry explicitly sets that mapping, and then the entry it
// names is selected (and written, as the operator sees it).
class ListCombo : public QComboBox {
  Q_OBJECT

 public:
  // The entry to select for a value outside the list, or -1 for none.
  using OutOfListMapping = std::function<int(std::uint32_t value, int count)>;

  explicit ListCombo(const QStringList& items, QWidget* parent = nullptr);

  void setWireValue(std::uint32_t value);
  // A value the reply may not have carried: without one nothing is selected
  // and nothing is kept to write back.
  void setWireValue(const std::optional<std::uint32_t>& value) {
    if (value) setWireValue(*value);
    else clearWireValue();
  }
  // The selected position, or the value as read when nothing is selected;
  // nothing when no value was ever read and nothing is selected.
  std::optional<std::uint32_t> wireValue() const;
  bool holdsOutOfListValue() const { return currentIndex() < 0 && readValue_.has_value(); }

  // Replaces the entries, keeping the value: the selected entry when it is
  // still in the list, else the value as read (then nothing is selected).
  void setItems(const QStringList& items);
  void setOutOfListMapping(OutOfListMapping mapping) { mapping_ = std::move(mapping); }
  // Forgets the value read (on binding to another device).
  void clearWireValue();

 private:
  void SelectValue(std::uint32_t value);

  std::optional<std::uint32_t> readValue_;
  OutOfListMapping mapping_;
};
