#pragma once
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CFormTemplateView;
class PageServices;
class QWidget;

// Page classes by the name the device catalogue gives them. Each page family
// registers its classes; a catalogue row whose class is not registered gets a
// placeholder page that says so, never nothing.
class PageRegistry {
 public:
  using Factory = std::function<CFormTemplateView*(PageServices& services, int parameter, QWidget* parent)>;

  static PageRegistry& Instance();

  void Register(std::string_view pageClass, Factory factory);
  bool IsRegistered(std::string_view pageClass) const;
  // Every registered class, in name order.
  std::vector<std::string> Classes() const;
  // A class this build lacks gets a placeholder that names the tab.
  CFormTemplateView* Create(std::string_view pageClass, PageServices& services, int parameter, QWidget* parent,
                            std::string_view tabTitle = {}) const;

  static QString PlaceholderText();

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// Fills the registry with every page family this build has (one line per
// family in BuiltPages.cpp).
void RegisterBuiltPages(PageRegistry& registry);

// Helper for the families' registration functions.
template <class Page>
PageRegistry::Factory MakePageFactory() {
  return [](PageServices& services, int parameter, QWidget* parent) -> CFormTemplateView* {
    return new Page(services, parameter, parent);
  };
}
