/*
 * Collects link-thread callbacks for the command-line tool. Await records the device, command and
 * optional segment that the waiting command wants, and drops any reply already kept. Page and
 * transfer replies both go through OfferReply, which keeps the first match under the mutex and
 * wakes WaitReply. Version words and identification codes are stored per device for Report.
 * Liveness, events and saved configurations are passed to the optional callbacks.
 */
#include "cli/CliLinkSink.h"

#include <utility>

#include "link/LinkFrame.h"
#include "model/DeviceInfoText.h"
#include "model/Ipv4Address.h"

void CliLinkSink::Await(DeviceId device, std::uint8_t command, std::optional<std::uint8_t> segment) {
  std::lock_guard lock(mutex_);
  awaitedDevice_ = device;
  awaitedCommand_ = command;
  awaitedSegment_ = segment;
  reply_.reset();
}

std::optional<std::vector<std::uint8_t>> CliLinkSink::WaitReply(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  replied_.wait_until(lock, deadline, [&] { return reply_.has_value(); });
  // exchange empties reply_, so the next matching reply can be kept for a later wait; the result
  // is empty when the deadline passed.
  return std::exchange(reply_, std::nullopt);
}

CliLinkSink::DeviceReport CliLinkSink::Report(DeviceId device) const {
  std::lock_guard lock(mutex_);
  auto it = reports_.find(device);
  // A device that has reported nothing gets a report with both fields empty.
  return it == reports_.end() ? DeviceReport{} : it->second;
}

void CliLinkSink::OfferReply(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  {
    std::lock_guard lock(mutex_);
    // The first matching reply is kept until it is taken; copies of it and
    // replies to anything else are not what the wait is for.
    if (reply_ || awaitedDevice_ != device->id || frame[LinkFrame::kCommandOffset] != awaitedCommand_) return;
    if (awaitedSegment_ && frame[LinkFrame::kSegmentNumberOffset] != *awaitedSegment_) return;
    reply_.emplace(frame.begin(), frame.end());
  }
  // The waiter is woken after the lock is released, so it can take the mutex at once.
  replied_.notify_all();
}

void CliLinkSink::PageReply(const DevicePtr& device, WindowToken, std::span<const std::uint8_t> frame) {
  OfferReply(device, frame);
}

void CliLinkSink::TransferReply(const DevicePtr& device, WindowToken, std::span<const std::uint8_t> frame) {
  OfferReply(device, frame);
}

// These callbacks are deliberately empty here; CliDeviceSink overrides the end of a configuration
// operation.
void CliLinkSink::RestartTick(const DevicePtr&, WindowToken) {}
void CliLinkSink::ConfigOperationEnded(const DevicePtr&, WindowToken, int) {}

void CliLinkSink::LivenessChanged(const DevicePtr& device, bool online) {
  // Only a device coming online is passed on; going offline is not reported.
  if (online && onOnline) onOnline(device);
}

void CliLinkSink::DeviceEvent(const DevicePtr& device, std::string_view text) {
  if (onEvent) onEvent(device, text);
}

void CliLinkSink::VersionReceived(const DevicePtr& device, std::uint32_t versionWord) {
  std::lock_guard lock(mutex_);
  reports_[device->id].versionWord = versionWord;
}

void CliLinkSink::IdentificationCode(const DevicePtr& device, std::span<const std::uint8_t> code) {
  std::lock_guard lock(mutex_);
  reports_[device->id].identificationCode = FormatIdentificationCode(code);
}

void CliLinkSink::ConfigSaved(const DevicePtr& device) {
  if (!onNotice) return;
  // "%s(%s):%s" as the desktop's message box writes it.
  onNotice(device->deviceName + "(" + FormatIpv4(device->ipAddress) + "):" +
                      std::string(LinkEventText::kSaveSucceeded));
}
