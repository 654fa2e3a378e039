#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "link/DeviceLink.h"
#include "model/DeviceNode.h"

// Texts of the events the link engine reports through DeviceEvent().
namespace LinkEventText {
inline constexpr std::string_view kOnline = "Device is online";
inline constexpr std::string_view kOffline = "Device is offline";
inline constexpr std::string_view kRestart = "Device restart";
// Last part of the "%s(%s):%s" notice (device name, dotted address, this text).
inline constexpr std::string_view kSaveSucceeded = "Save config succeed!";
}  // namespace LinkEventText

// Everything the link engine tells the rest of the program. All calls come
// from the link thread, never with the engine's device-list lock held, so an
// implementation may call LinkEngine::SendDeviceCommand from inside any of
// them (a page sends its next command from its reply handler).
//
// Synchronous calls: PageReply, TransferReply and RestartTick. The link
// thread receives nothing further until they return, and the frame bytes are
// valid only during the call (header at 0, payload at 7, CRC stripped; wrap
// them in a ReplyView to read them safely). A sink that must run them on
// another thread uses the engine's SyncHandoff (link/SyncHandoff.h) and must
// not block in any other way: the handoff is what LinkEngine::Stop() wakes.
//
// All other calls may be posted to another thread; their order must be kept.
// Devices are shared, so a posted call keeps its device alive; a device that
// has been removed from the inventory meanwhile should simply be ignored.
class LinkSink {
 public:
  virtual ~LinkSink() = default;

  // A page command's reply for the device's page window (synchronous).
  virtual void PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) = 0;
  // A configuration transfer reply (codes 23..25) for the transfer window (synchronous).
  virtual void TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) = 0;
  // The device restarts: the page window's timer 4 fires (synchronous); the
  // engine reports the "Device restart" event right after.
  virtual void RestartTick(const DevicePtr& device, WindowToken window) = 0;

  // The device finished configuration operation `operation` (1 save, 2 reload,
  // 3 factory reset; payload byte 0 sign-extended, 0 when the reply had none).
  virtual void ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) = 0;
  // The device went online or offline: refresh its tree icon.
  virtual void LivenessChanged(const DevicePtr& device, bool online) = 0;
  // An event for the event list: one of LinkEventText's kOnline, kOffline, kRestart.
  virtual void DeviceEvent(const DevicePtr& device, std::string_view text) = 0;
  // A version reply was stored in device->versionWord (byte 0 in the high byte).
  virtual void VersionReceived(const DevicePtr& device, std::uint32_t versionWord) = 0;
  // A poll reply carried a payload: the device's identification code, bytes as
  // received (valid only during the call; copy what you keep).
  virtual void IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) = 0;
  // The device reports that it has just saved its configuration: show
  // "%s(%s):%s" with its name, dotted address and LinkEventText::kSaveSucceeded.
  virtual void ConfigSaved(const DevicePtr& device) = 0;
};
