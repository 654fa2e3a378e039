#include "pages/framework/CPageHost.h"

#include <QKeySequence>
#include <QShortcut>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/PageRegistry.h"
#include "model/DeviceCatalogue.h"

namespace {
constexpr int kFirstTabId = 8;
}

CPageHost::CPageHost(PageServices& services, QWidget* parent) : QTabWidget(parent), services_(services) {
  const auto types = DeviceTypes();
  int tabId = kFirstTabId;
  for (int t = 0; t < int(types.size()); ++t) {
    firstRowOfType_.push_back(rows_.size());
    for (std::size_t i = 0; i < types[t].tabCount(); ++i) rows_.push_back({t, i, tabId++});
  }
  firstRowOfType_.push_back(rows_.size());
  // F5 reads the shown page again, Ctrl+Return writes it, as its own
  // buttons would (nothing when the page has no such single button).
  const struct {
    QKeySequence key;
    const char* caption;
  } keys[] = {{QKeySequence(Qt::Key_F5), "Get"}, {QKeySequence(Qt::CTRL | Qt::Key_Return), "Set"},
              {QKeySequence(Qt::CTRL | Qt::Key_Enter), "Set"}};
  for (const auto& k : keys) {
    auto* shortcut = new QShortcut(k.key, this);
    shortcut->setContext(Qt::WindowShortcut);
    const QString caption = QString::fromLatin1(k.caption);
    connect(shortcut, &QShortcut::activated, this, [this, caption] {
      if (auto* page = qobject_cast<CFormTemplateView*>(currentWidget())) page->PressButton(caption);
    });
  }
}

CPageHost::Row* CPageHost::FindRow(int typePosition, std::size_t tabIndex) {
  if (typePosition < 0 || typePosition + 1 >= int(firstRowOfType_.size())) return nullptr;
  const std::size_t index = firstRowOfType_[typePosition] + tabIndex;
  if (index >= firstRowOfType_[typePosition + 1]) return nullptr;
  return &rows_[index];
}

const CPageHost::Row* CPageHost::FindRow(int typePosition, std::size_t tabIndex) const {
  return const_cast<CPageHost*>(this)->FindRow(typePosition, tabIndex);
}

CFormTemplateView* CPageHost::ExistingPage(int typePosition, std::size_t tabIndex) const {
  const Row* row = FindRow(typePosition, tabIndex);
  return row ? row->page : nullptr;
}

CFormTemplateView* CPageHost::Page(int typePosition, std::size_t tabIndex) {
  Row* row = FindRow(typePosition, tabIndex);
  if (!row) return nullptr;
  if (!row->page) {
    const auto tab = DeviceTypes()[typePosition].tab(tabIndex);
    row->page = PageRegistry::Instance().Create(tab.pageClass, services_, tab.parameter, this, tab.title);
    row->page->hide();
  }
  return row->page;
}

void CPageHost::UnbindAll() {
  for (auto& row : rows_)
    if (row.page && row.page->boundDevice()) row.page->UnbindDevice();
}

void CPageHost::ClearStrip() {
  // From the last tab, so that no other page becomes current (and shown) on the way.
  while (count() > 0) removeTab(count() - 1);
  shownType_ = -1;
  shownDevice_ = 0;
}

void CPageHost::ShowDevicePages(const DevicePtr& device) {
  if (!device) return;
  // Every page is unbound before the strip changes, so a page shown for a
  // moment while it does has nothing to read or wait for.
  UnbindAll();
  setUpdatesEnabled(false);
  ClearStrip();
  const auto found = FindDeviceType(device->typeCode);
  if (found) {
    shownType_ = found.position;
    shownDevice_ = device->id;
    const auto& type = *found.info;
    CFormTemplateView* first = Page(found.position, 0);
    for (std::size_t i = 0; i < type.tabCount(); ++i) {
      const auto tab = type.tab(i);
      CFormTemplateView* page = Page(found.position, i);
      page->setPageParameter(tab.parameter);
      page->setFirstPage(type.isSinglePage() ? nullptr : first);
      addTab(page, QString::fromUtf8(tab.title.data(), qsizetype(tab.title.size())));
      page->BindDevice(device);
    }
    setCurrentIndex(0);
    // The page the operator looks at receives the device's replies.
    device->link.pageWindow = first->windowToken();
  }
  setUpdatesEnabled(true);
}

void CPageHost::HideDevicePages(const DevicePtr& device) {
  if (!device) return;
  for (auto& row : rows_)
    if (row.page && row.page->boundDevice() == device) row.page->UnbindDevice();
  if (shownDevice_ == device->id) ClearStrip();
}
