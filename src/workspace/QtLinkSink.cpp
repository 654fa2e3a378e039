/*
 * Forwards link-engine reports to a target sink on the thread this object lives in. Page replies,
 * transfer replies and restart ticks go through RunAndWait, which blocks the reporting thread on
 * the engine's hand-off until the target has run. Every other report goes through Post, which
 * queues a copy of its arguments and returns at once. Both paths carry only the device id across
 * and look the device up again when the call runs, skipping the call if the lookup returns null.
 * RunAndWait does nothing until UseHandoff has been called.
 */
#include "workspace/QtLinkSink.h"

#include <string>
#include <vector>

#include "link/SyncHandoff.h"

QtLinkSink::QtLinkSink(LinkSink& target, DeviceLookup lookup, QObject* parent)
    : QObject(parent), target_(target), lookup_(std::move(lookup)) {}

void QtLinkSink::UseHandoff(SyncHandoff& handoff) {
  handoff_ = &handoff;
  // The wake only posts; the hand-off's task runs in the event loop, in order
  // with the posted calls.
  handoff.SetRunnerWake([this, &handoff] {
    // Because the call is queued on this object, Qt drops it if this object is destroyed before
    // the event loop reaches it.
    QMetaObject::invokeMethod(this, [&handoff] { handoff.RunPending(); }, Qt::QueuedConnection);
  });
}

void QtLinkSink::Post(const DevicePtr& device, Call call) {
  // Only the id is captured, so the queued call holds no reference to the device while it waits.
  const DeviceId id = device->id;
  QMetaObject::invokeMethod(
      this,
      [this, id, call = std::move(call)] {
        // A null lookup means the device was removed after the report was posted, so the call is
        // skipped.
        if (const DevicePtr live = lookup_(id)) call(live);
      },
      Qt::QueuedConnection);
}

void QtLinkSink::RunAndWait(const DevicePtr& device, const Call& call) {
  if (!handoff_) return;
  const DeviceId id = device->id;
  // The lambda captures id and call by reference, so it relies on Wait running it before
  // RunAndWait returns.
  handoff_->Wait([&] {
    if (const DevicePtr live = lookup_(id)) call(live);
  });
}

void QtLinkSink::PageReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  // The frame span is passed on without a copy because the reporting thread waits until the target
  // has used it.
  RunAndWait(device, [&](const DevicePtr& d) { target_.PageReply(d, window, frame); });
}

void QtLinkSink::TransferReply(const DevicePtr& device, WindowToken window, std::span<const std::uint8_t> frame) {
  RunAndWait(device, [&](const DevicePtr& d) { target_.TransferReply(d, window, frame); });
}

void QtLinkSink::RestartTick(const DevicePtr& device, WindowToken window) {
  RunAndWait(device, [&](const DevicePtr& d) { target_.RestartTick(d, window); });
}

void QtLinkSink::ConfigOperationEnded(const DevicePtr& device, WindowToken window, int operation) {
  Post(device, [this, window, operation](const DevicePtr& d) { target_.ConfigOperationEnded(d, window, operation); });
}

void QtLinkSink::LivenessChanged(const DevicePtr& device, bool online) {
  Post(device, [this, online](const DevicePtr& d) { target_.LivenessChanged(d, online); });
}

void QtLinkSink::DeviceEvent(const DevicePtr& device, std::string_view text) {
  // The string_view is copied into a std::string because Post returns before the call runs and the
  // viewed text may be gone by then.
  Post(device, [this, text = std::string(text)](const DevicePtr& d) { target_.DeviceEvent(d, text); });
}

void QtLinkSink::VersionReceived(const DevicePtr& device, std::uint32_t versionWord) {
  Post(device, [this, versionWord](const DevicePtr& d) { target_.VersionReceived(d, versionWord); });
}

void QtLinkSink::IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) {
  // The bytes are copied for the same reason: the span may not outlive Post.
  Post(device, [this, bytes = std::vector<std::uint8_t>(code.begin(), code.end())](const DevicePtr& d) {
    target_.IdentificationCode(d, bytes);
  });
}

void QtLinkSink::ConfigSaved(const DevicePtr& device) {
  Post(device, [this](const DevicePtr& d) { target_.ConfigSaved(d); });
}
