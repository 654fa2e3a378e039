/*
 * Tests CPageHost, the tab widget that shows a device's pages. The host keeps one tab record per
 * catalogue row, builds a row's page only when it is first shown, and binds the pages of the shown
 * device. Rows whose class is registered here get a CountingPage, and a class with no registered
 * factory yields a CUnbuiltPageView. ExistingPage looks a page up by catalogue type position and
 * tab index. The tests follow which page holds the device's page window and whether each page's
 * read is done or still pending.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QApplication>
#include <memory>

#include "FakePageServices.h"
#include "pages/framework/CPageHost.h"
#include "pages/framework/CUnbuiltPageView.h"
#include "pages/framework/PageRegistry.h"
#include "model/DeviceCatalogue.h"

namespace {

// Counts initial updates so rebinding can be seen.
class CountingPage : public CFormTemplateView {
 public:
  CountingPage(PageServices& s, int parameter, QWidget* parent) : CFormTemplateView(s, parameter, parent) {}
  int boundUpdates = 0;

 protected:
  void OnInitialUpdate() override {
    // Counts only updates with a device bound, so the unbound update on showing is left out.
    if (boundDevice()) ++boundUpdates;
  }
};

DevicePtr Device(std::uint16_t type) {
  auto d = std::make_shared<DeviceNode>();
  d->typeCode = type;
  d->liveness = 3;
  return d;
}

class PageHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QtTestApp();
    // Registers CountingPage for these two class names, so catalogue rows naming them build
    // counting pages.
    PageRegistry::Instance().Register("CQamBaseView", MakePageFactory<CountingPage>());
    PageRegistry::Instance().Register("CmuxQAM", MakePageFactory<CountingPage>());
  }
  // The tab window as the main frame shows it.
  void SetUp() override { host.show(); }
  FakePageServices services;
  CPageHost host{services};
  QStringList Titles() const {
    QStringList t;
    for (int i = 0; i < host.count(); ++i) t << host.tabText(i);
    return t;
  }
};

TEST_F(PageHostTest, OneTabRecordPerCatalogueRowCreatedOnlyWhenShown) {
  // 303 tab records exist before any page is built, and no tab is shown yet.
  EXPECT_EQ(host.tabRecordCount(), 303u);
  EXPECT_EQ(host.count(), 0);
  EXPECT_EQ(host.ExistingPage(12, 0), nullptr);
}

TEST_F(PageHostTest, ShowsTheTypesTabsBindsThemAndMakesTheFirstThePageWindow) {
  auto qam = Device(0x4101);
  host.ShowDevicePages(qam);
  EXPECT_EQ(Titles(), (QStringList{"Modulator", "Edit NIT", "PID Passthrough", "PID Filter", "Edit PSI",
                                   "ASI Monitor", "Video/Audio"}));
  EXPECT_EQ(host.currentIndex(), 0);
  auto* first = host.ExistingPage(12, 0);
  ASSERT_NE(first, nullptr);
  // The first tab's page becomes the device's page window.
  EXPECT_EQ(qam->link.pageWindow, first->windowToken());
  for (std::size_t i = 0; i < 7; ++i) {
    auto* page = host.ExistingPage(12, i);
    EXPECT_EQ(page->boundDevice(), qam);
    // Every page of the type points at the first page and takes its parameter from the page list
    // of catalogue type 12.
    EXPECT_EQ(page->firstPage(), first);
    EXPECT_EQ(page->pageParameter(), DeviceTypes()[12].pages[i].parameter);
  }
  // A row whose class this build lacks is there, and says so in the operator's words.
  for (std::size_t i = 0; i < 7; ++i) {
    if (auto* unbuilt = dynamic_cast<CUnbuiltPageView*>(host.ExistingPage(12, i))) {
      // The unbuilt page shows its tab title followed by the fixed not-available line.
      EXPECT_EQ(unbuilt->shownText(), Titles()[int(i)] + "\nThis page is not available yet.");
    }
  }
  std::unique_ptr<CFormTemplateView> missing(
      PageRegistry::Instance().Create("CNoSuchView", services, 0, nullptr, "Tuner Input"));
  auto* unbuilt = dynamic_cast<CUnbuiltPageView*>(missing.get());
  ASSERT_NE(unbuilt, nullptr);
  // Create keeps the missing class name and uses the title it was given.
  EXPECT_EQ(unbuilt->pageClass(), "CNoSuchView");
  EXPECT_EQ(unbuilt->shownText(), "Tuner Input\nThis page is not available yet.");
}

TEST_F(PageHostTest, SinglePageTypesShowOneTabTitledWithTheTypeName) {
  host.ShowDevicePages(Device(0x7201));
  EXPECT_EQ(Titles(), QStringList{"STB IR Controler"});
  // A single-page type's page gets parameter 0 and has no first page.
  EXPECT_EQ(host.ExistingPage(61, 0)->pageParameter(), 0);
  EXPECT_EQ(host.ExistingPage(61, 0)->firstPage(), nullptr);
}

TEST_F(PageHostTest, DevicesOfOneTypeShareThePagesOtherTypesAreUnbound) {
  auto one = Device(0x4101), two = Device(0x4101), qpsk = Device(0x4102);
  host.ShowDevicePages(one);
  auto* page = static_cast<CountingPage*>(host.ExistingPage(12, 0));
  host.ShowDevicePages(two);
  // A second device of the same type reuses the page, which runs its bound update again.
  EXPECT_EQ(host.ExistingPage(12, 0), page);
  EXPECT_EQ(page->boundUpdates, 2);
  EXPECT_EQ(page->boundDevice(), two);
  host.ShowDevicePages(qpsk);
  // Showing a device of another type unbinds the shared page.
  EXPECT_EQ(page->boundDevice(), nullptr);
  EXPECT_EQ(Titles(), QStringList{"Modulator"});
  // The QPSK device uses catalogue position 38, whose single page has parameter 100.
  EXPECT_EQ(host.ExistingPage(38, 0)->pageParameter(), 100);
}

TEST_F(PageHostTest, RemovingADeviceHidesItsTabsAndUnbindsItsPages) {
  auto qam = Device(0x4101);
  host.ShowDevicePages(qam);
  host.HideDevicePages(qam);
  EXPECT_EQ(host.count(), 0);
  // The pages stay built but no longer hold the device.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(host.ExistingPage(12, i)->boundDevice(), nullptr);
}

TEST_F(PageHostTest, OnlyTheShownTabReadsTheOthersReadWhenOpened) {
  auto mux = Device(0x4111);  // "Multiplex" first, "Modulator" second
  const int type = FindDeviceType(0x4111).position;
  host.ShowDevicePages(mux);
  auto* modulator = static_cast<CountingPage*>(host.ExistingPage(type, 1));
  ASSERT_NE(modulator, nullptr);
  EXPECT_EQ(modulator->boundDevice(), mux);
  // The second tab is bound but has not read yet: its update waits until the tab is opened.
  EXPECT_EQ(modulator->boundUpdates, 0);
  EXPECT_TRUE(modulator->readPending());
  EXPECT_EQ(mux->link.pageWindow, host.ExistingPage(type, 0)->windowToken());
  host.setCurrentIndex(1);
  // Opening the tab runs the deferred update and moves the page window to it.
  EXPECT_EQ(modulator->boundUpdates, 1);
  EXPECT_EQ(mux->link.pageWindow, modulator->windowToken());
  // Selecting the device again: the shown tab is the first again, and the modulator waits to be opened.
  host.ShowDevicePages(mux);
  // Showing the device again returns to the first tab. The modulator's count stays at 1, and its
  // read is pending again.
  EXPECT_EQ(modulator->boundUpdates, 1);
  EXPECT_TRUE(modulator->readPending());
}

TEST_F(PageHostTest, ADeviceWhoseTypeWasEditedTakesTheTabsItWasShownWithWhenDeleted) {
  auto device = Device(0x4101);
  host.ShowDevicePages(device);
  device->typeCode = 0x4102;  // edited to the QPSK modulator
  // Hiding uses the type the device was shown with, position 12, not its edited type code.
  host.HideDevicePages(device);
  EXPECT_EQ(host.count(), 0);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(host.ExistingPage(12, i)->boundDevice(), nullptr) << i;
  // No device is shown afterwards.
  EXPECT_EQ(host.shownDevice(), 0u);
}

}  // namespace
