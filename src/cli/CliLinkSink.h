#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/LinkSink.h"

// The command-line tool's sink: keeps what each device reported, hands
// events to a printer as they happen and lets a command wait for the reply to
// one command of one device. Calls arrive on the link thread.
class CliLinkSink : public LinkSink {
 public:
  struct DeviceReport {
    std::optional<std::uint32_t> versionWord;
    std::optional<std::string> identificationCode;  // as the information list writes it
  };

  // Event and notice lines, called on the link thread.
  std::function<void(const DevicePtr&, std::string_view text)> onEvent;
  // A message the desktop would show in a box ("name(address):Save config succeed!").
  std::function<void(const std::string& text)> onNotice;
  // A device came online.
  std::function<void(const DevicePtr&)> onOnline;

  // Makes WaitReply wait for `device`'s next page or transfer reply carrying
  // `command` and, when given, the segment number `segment`. Any other reply
  // is a stray and is dropped; a reply already kept is forgotten.
  void Await(DeviceId device, std::uint8_t command, std::optional<std::uint8_t> segment = std::nullopt);
  // Takes the awaited frame (header at 0, payload at 7), or nothing at the
  // deadline. The wait stays set: the next matching reply can be taken too.
  std::optional<std::vector<std::uint8_t>> WaitReply(std::chrono::steady_clock::time_point deadline);
  DeviceReport Report(DeviceId device) const;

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
  void OfferReply(const DevicePtr& device, std::span<const std::uint8_t> frame);

  mutable std::mutex mutex_;
  std::condition_variable replied_;
  std::unordered_map<DeviceId, DeviceReport> reports_;
  std::optional<DeviceId> awaitedDevice_;
  std::uint8_t awaitedCommand_ = 0;
  std::optional<std::uint8_t> awaitedSegment_;
  std::optional<std::vector<std::uint8_t>> reply_;
};
