#pragma once
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QWidget;

// Page classes by the name the device catalogue gives them. Each page family
// registers its classes; a catalogue row whose class is not registered is
// shown as a placeholder tab that says so, never dropped.
class PageRegistry {
 public:
  using Factory = std::function<QWidget*(int parameter, QWidget* parent)>;

  static PageRegistry& Instance();

  void Register(std::string_view pageClass, Factory factory);
  bool IsRegistered(std::string_view pageClass) const;
  // The page object for a catalogue row, or a placeholder when the class is
  // not built into this version.
  QWidget* Create(std::string_view pageClass, int parameter, QWidget* parent) const;

  static QString PlaceholderText(std::string_view pageClass);

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};
