/*
 * Checks two things about PageRegistry. A registered page is built through its factory. Every tab
 * of every catalogued device type yields a widget, and a class that is not registered gives a
 * placeholder label that names the class.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>

#include "pages/framework/PageRegistry.h"
#include "workspace/DeviceCatalogue.h"

namespace {

TEST(PageRegistry, UnbuiltClassesBecomeVisiblePlaceholdersNeverNothing) {
  int argc = 1;
  char name[] = "page_registry_test";
  char* argv[] = {name};
  QApplication app(argc, argv);
  QWidget host;
  auto& registry = PageRegistry::Instance();
  // The factory receives the tab parameter, so 35 shows up as the label text.
  registry.Register("CTestOnlyPage", [](int parameter, QWidget* parent) {
    auto* page = new QLabel(QString::number(parameter), parent);
    page->setObjectName("built");
    return page;
  });
  auto* built = registry.Create("CTestOnlyPage", 35, &host);
  EXPECT_EQ(built->objectName(), "built");
  EXPECT_EQ(static_cast<QLabel*>(built)->text(), "35");

  for (const auto& type : DeviceTypes())
    for (std::size_t i = 0; i < type.tabCount(); ++i) {
      const auto tab = type.tab(i);
      QWidget* page = registry.Create(tab.pageClass, tab.parameter, &host);
      ASSERT_NE(page, nullptr) << tab.pageClass;
      // Only classes that are not registered are checked for the placeholder's object name and
      // text.
      if (!registry.IsRegistered(tab.pageClass)) {
        EXPECT_EQ(page->objectName(), "unbuiltPage");
        EXPECT_TRUE(static_cast<QLabel*>(page)->text().contains(QString::fromUtf8(tab.pageClass.data(), tab.pageClass.size())));
      }
    }
}

}  // namespace
