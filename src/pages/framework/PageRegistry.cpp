/*
 * Maps page-class names to factories. The single instance is filled once by RegisterBuiltPages.
 * Create builds a registered page by name, and for an unknown name it builds a CUnbuiltPageView
 * that carries the class name and the tab title.
 */
#include "pages/framework/PageRegistry.h"

#include "pages/framework/CUnbuiltPageView.h"

// The lambda runs once, on the first call; C++ makes the initialisation of a function-local static
// thread-safe.
PageRegistry& PageRegistry::Instance() {
  // The families built into this program register on first use.
  static PageRegistry registry = [] {
    PageRegistry built;
    RegisterBuiltPages(built);
    return built;
  }();
  return registry;
}

void PageRegistry::Register(std::string_view pageClass, Factory factory) {
  // Registering a name again replaces the earlier factory.
  factories_[std::string(pageClass)] = std::move(factory);
}

bool PageRegistry::IsRegistered(std::string_view pageClass) const {
  // The transparent std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  return factories_.find(pageClass) != factories_.end();
}

std::vector<std::string> PageRegistry::Classes() const {
  std::vector<std::string> classes;
  // std::map iterates in key order, so the names come out sorted.
  for (const auto& [pageClass, factory] : factories_) classes.push_back(pageClass);
  return classes;
}

QString PageRegistry::PlaceholderText() { return QStringLiteral("This page is not available yet."); }

CFormTemplateView* PageRegistry::Create(std::string_view pageClass, PageServices& services, int parameter,
                                        QWidget* parent, std::string_view tabTitle) const {
  auto it = factories_.find(pageClass);
  if (it != factories_.end()) return it->second(services, parameter, parent);
  // The default empty tabTitle becomes an empty QString; parameter and parent pass through
  // unchanged.
  return new CUnbuiltPageView(services, parameter, QString::fromUtf8(pageClass.data(), qsizetype(pageClass.size())),
                              QString::fromUtf8(tabTitle.data(), qsizetype(tabTitle.size())), parent);
}
