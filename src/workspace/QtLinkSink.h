#pragma once
#include <QObject>
#include <functional>

#include "link/LinkSink.h"

class SyncHandoff;

// The desktop's side of the link engine: every engine report is run on the
// user-interface thread (the thread this object lives in) by `target`.
// Page replies, transfer replies and the restart tick go through the
// engine's own hand-off, so the link thread waits for them without a blocking
// Qt connection that a shutdown could deadlock; everything else is posted in
// order. Each call finds its device again by id on the user-interface thread,
// so a call for a device deleted meanwhile does nothing.
class QtLinkSink : public QObject, public LinkSink {
  Q_OBJECT
 public:
  using DeviceLookup = std::function<DevicePtr(DeviceId)>;

  QtLinkSink(LinkSink& target, DeviceLookup lookup, QObject* parent = nullptr);

  // The engine's hand-off; set once, before the engine starts.
  void UseHandoff(SyncHandoff& handoff);

  void PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) override;
  void TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) override;
  void RestartTick(const DevicePtr& device, WindowToken window) override;

  void ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) override;
  void LivenessChanged(const DevicePtr& device, bool online) override;
  void DeviceEvent(const DevicePtr& device, std::string_view text) override;
  void VersionReceived(const DevicePtr& device, std::uint32_t versionWord) override;
  void IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) override;
  void ConfigSaved(const DevicePtr& device) override;

 private:
  using Call = std::function<void(const DevicePtr&)>;
  // Runs `call` on the user-interface thread, after everything posted before.
  void Post(const DevicePtr& device, Call call);
  // Runs `call` on the user-interface thread and waits for it (or for the
  // engine to stop).
  void RunAndWait(const DevicePtr& device, const Call& call);

  LinkSink& target_;
  DeviceLookup lookup_;
  SyncHandoff* handoff_ = nullptr;
};
