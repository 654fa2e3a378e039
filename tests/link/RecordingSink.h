/*
 * Test sink that turns each LinkSink callback into one short text line tagged with the device id,
 * kept in a single mutex-guarded list so link threads can record while the test thread reads. For
 * filters that list by device, and Count tallies exact matches on the filtered copy. The optional
 * onPageReply and onIdentification hooks run after the line is recorded, on whatever thread
 * delivered the call. WaitUntil lets a test poll for an asynchronous result with a deadline.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/LinkSink.h"
#include "link/ReplyView.h"

// Polls `ready` until it holds or `limit` passes.
inline bool WaitUntil(const std::function<bool()>& ready,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  // The deadline is fixed once up front, and it is checked only after ready() fails, so a
  // condition that already holds returns true at once, even with a zero limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Records every sink call as one line of text ("online 5", "event 5 Device
// is offline", "page 5 w7 cmd 50 len 3", ...). Hooks let a test act inside a
// synchronous delivery.
class RecordingSink : public LinkSink {
 public:
  std::function<void(const DevicePtr&, WindowToken, std::span<const std::uint8_t>)> onPageReply;
  std::function<void(const DevicePtr&, std::span<const std::uint8_t>)> onIdentification;

  void PageReply(const DevicePtr& d, WindowToken w, std::span<const std::uint8_t> frame) override {
    // The command comes from ReplyView, but len is the size of the whole frame including its
    // header, so a reply with 3 payload bytes reports len 10.
    const ReplyView reply(frame.data(), frame.size());
    Record(d, "page w" + std::to_string(w) + " cmd " + std::to_string(reply.command()) + " len " +
                  std::to_string(frame.size()));
    // The hook runs after recording, so a hook that calls For() already sees this reply's line.
    if (onPageReply) onPageReply(d, w, frame);
  }
  void TransferReply(const DevicePtr& d, WindowToken w, std::span<const std::uint8_t> frame) override {
    Record(d, "transfer w" + std::to_string(w) + " cmd " + std::to_string(frame[LinkFrame::kCommandOffset]));
  }
  void RestartTick(const DevicePtr& d, WindowToken w) override { Record(d, "tick4 w" + std::to_string(w)); }
  void ConfigOperationEnded(const DevicePtr& d, WindowToken w, int operation) override {
    Record(d, "configop w" + std::to_string(w) + " op " + std::to_string(operation));
  }
  void LivenessChanged(const DevicePtr& d, bool online) override { Record(d, online ? "online" : "offline"); }
  void DeviceEvent(const DevicePtr& d, std::string_view text) override { Record(d, "event " + std::string(text)); }
  void VersionReceived(const DevicePtr& d, std::uint32_t word) override {
    char text[16];
    // Always eight lowercase hex digits, zero-padded: 0x01050210 is recorded as "version
    // 01050210".
    std::snprintf(text, sizeof text, "%08x", word);
    Record(d, std::string("version ") + text);
  }
  void IdentificationCode(const DevicePtr& d, std::span<const std::uint8_t> code) override {
    Record(d, "id " + ToHex(code));
    if (onIdentification) onIdentification(d, code);
  }
  void ConfigSaved(const DevicePtr& d) override { Record(d, "saved"); }

  // Lines recorded for one device, without the device id.
  std::vector<std::string> For(const DevicePtr& d) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // The copy is taken under the lock, so the caller can inspect it while deliveries keep
    // arriving.
    for (const auto& [id, text] : lines_)
      if (id == d->id) out.push_back(text);
    return out;
  }
  std::size_t Count(const DevicePtr& d, const std::string& text) const {
    std::size_t n = 0;
    // Works on the snapshot returned by For and never holds the lock itself; each comparison adds
    // 0 or 1.
    for (const auto& line : For(d)) n += line == text;
    return n;
  }
 private:
  void Record(const DevicePtr& d, std::string text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(d->id, std::move(text));
  }
  mutable std::mutex mutex_;
  std::vector<std::pair<DeviceId, std::string>> lines_;
};
