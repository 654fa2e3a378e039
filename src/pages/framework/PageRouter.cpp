#include "pages/framework/PageRouter.h"

#include "link/ReplyView.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/CImportExportConfigDlg.h"
#include "pages/framework/CommandWait.h"
#include "pages/framework/SyncDelivery.h"
#include "pages/framework/WindowRegistry.h"

namespace {

// While a type's pages are bound one after another, the window a reply read
// on the link thread was addressed to may already have changed hands; the
// window as it is when the delivery runs is the one that counts.
WindowToken CurrentWindow(const DevicePtr& device, WindowToken addressed) {
  const WindowToken now = device ? device->link.pageWindow.load() : 0;
  return now != 0 ? now : addressed;
}

CFormTemplateView* ShownPageFor(const DevicePtr& device, WindowToken window) {
  CFormTemplateView* page = CFormTemplateView::FromToken(window);
  if (!page || page->boundDevice() != device || !page->isShownPage()) return nullptr;
  return page;
}

}  // namespace

CFormTemplateView* PageRouter::ActivePage(const DevicePtr& device) {
  if (!device) return nullptr;
  return ShownPageFor(device, device->link.pageWindow.load());
}

void PageRouter::PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  if (!device) return;
  SyncDelivery delivery;
  if (CFormTemplateView* page = ShownPageFor(device, CurrentWindow(device, window)))
    page->DeliverReply(device, ReplyView(frame.data(), frame.size()));
}

void PageRouter::TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  if (!device) return;
  SyncDelivery delivery;
  if (auto* dialog = WindowRegistry::FindAs<CImportExportConfigDlg>(window))
    dialog->DeliverReply(device, ReplyView(frame.data(), frame.size()));
}

void PageRouter::RestartTick(const DevicePtr& device, WindowToken window) {
  if (!device) return;
  const WindowToken current = CurrentWindow(device, window);
  if (current == 0) return;  // its pages were never shown: nothing to end
  SyncDelivery delivery;
  if (CFormTemplateView* page = ShownPageFor(device, current)) {
    page->DeliverRestartTick(device);
    return;
  }
  CommandWait::ReleaseDevice(device);
  services_.LogDeviceEvent(device, QStringLiteral("Operation timeout"));
}

void PageRouter::ConfigOperationStarted(const DevicePtr& device, int operation) {
  if (CFormTemplateView* page = ActivePage(device)) page->DeliverConfigOperation(device, true, operation);
}

void PageRouter::ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) {
  if (!device) return;
  const WindowToken current = CurrentWindow(device, window);
  if (current == 0) return;
  if (CFormTemplateView* page = ShownPageFor(device, current)) {
    page->DeliverConfigOperation(device, false, operation);
    return;
  }
  // No shown page serves the device: only its own state changes.
  CommandWait::ReleaseDevice(device);
  if (const QString text = CFormTemplateView::ConfigOperationEndText(operation); !text.isEmpty())
    services_.LogDeviceEvent(device, text);
}
