/*
 * Opens a page's form with an untitled group holding a tab bar labelled "Channel 1" to "Channel
 * <count>" at grid cell (0, 0). The tab bar is registered under `controlId`, and every tab change
 * calls the page's `Get()`, so choosing a tab re-reads the device.
 */
#include "pages/receiver/ChannelTabs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTabBar>

#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/FormBuilder.h"

QTabBar* AddChannelTabs(FormBuilder& form, CSingleRecordView& page, int controlId, int count) {
  form.Group(QString());
  auto* tabs = new QTabBar(&page);
  for (int k = 1; k <= count; ++k) tabs->addTab(QStringLiteral("Channel %1").arg(k));
  page.RegisterControl(controlId, tabs);
  qobject_cast<QGridLayout*>(form.currentGroup()->layout())->addWidget(tabs, 0, 0);
  QObject::connect(tabs, &QTabBar::currentChanged, &page, [&page] { page.Get(); });
  return tabs;
}
