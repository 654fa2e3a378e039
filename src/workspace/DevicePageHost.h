#pragma once
#include <cstdint>
#include <span>

#include "link/DeviceLink.h"
#include "workspace/DeviceNode.h"

// Where the device pages plug into the workspace. The workspace tells the
// host which device is selected or going away and hands it every delivery
// meant for a page or transfer window. Without a host, those deliveries are
// dropped, as for a device whose pages were never shown.
class DevicePageHost {
 public:
  virtual ~DevicePageHost() = default;

  // The selected tree item became this device: show and bind its pages.
  virtual void ShowDevicePages(const DevicePtr& device) = 0;
  // The device is deleted or dropped by Open: hide and unbind its pages.
  virtual void ReleaseDevice(const DevicePtr& device) = 0;

  // The link engine's synchronous deliveries, run on the user-interface thread.
  virtual void PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) = 0;
  virtual void TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) = 0;
  virtual void RestartTick(const DevicePtr& device, WindowToken window) = 0;

  // A configuration operation (1 save, 2 reload, 3 factory reset) begins
  // (`started`, the page shows its busy state) or the device reports its end.
  virtual void ConfigOperation(const DevicePtr& device, WindowToken window, bool started, int operation) = 0;
};
