#pragma once
#include <cstdint>
#include <span>

#include "link/DeviceLink.h"
#include "model/DeviceNode.h"

class CFormTemplateView;
class PageServices;

// Decides, in one place, who takes what the link engine reports for a device:
// page replies, restart notices and the start and end of configuration
// operations go to the device's page window only while that page is shown and
// bound to the device; otherwise the device's own state is settled here
// (busy flag cleared, event logged) and no page is touched. Transfer replies
// go to the device's transfer window. Synchronous deliveries run inside a
// SyncDelivery, so message boxes wait until the link thread is let go.
class PageRouter {
 public:
  explicit PageRouter(PageServices& services) : services_(services) {}

  // The page that acts for `device` now, or null.
  static CFormTemplateView* ActivePage(const DevicePtr& device);

  // Synchronous deliveries. `window` is the window the engine addressed; the
  // device's page window as it is now takes precedence.
  void PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame);
  void TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame);
  void RestartTick(const DevicePtr& device, WindowToken window);

  // The main window started configuration operation `operation` for the device.
  void ConfigOperationStarted(const DevicePtr& device, int operation);
  // The device reported the end of a configuration operation.
  void ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation);

 private:
  PageServices& services_;
};
