/*
 * Drives one device of an inventory through a LinkEngine for the command-line tool. The
 * constructor marks the device's page and transfer windows with the tool's token, adds every
 * inventory device to the engine and starts it. The destructor stops the engine and clears the
 * device's busy value. Send arms the sink's wait before it queues the command, so an immediate
 * reply is still caught. Exchange pairs Send with WaitReply and turns a refusal or a missing reply
 * into a CliError.
 */
#include "cli/CliDeviceLink.h"

#include <thread>

#include "cli/CliSupport.h"

namespace {
// The window token the tool registers for the device it talks to.
constexpr WindowToken kCliWindow = 1;

// "0.5", "5": a limit as the operator typed it.
std::string SecondsText(std::chrono::milliseconds limit) {
  // 10000 ms gives "10", 500 ms gives "0.5" and 1250 ms gives "1.25". Trailing zeros are trimmed
  // only when there is a fraction, so whole seconds keep their zeros.
  std::string text = std::to_string(limit.count() / 1000);
  if (const auto ms = limit.count() % 1000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(ms));
    text += fraction;
    while (text.back() == '0') text.pop_back();
  }
  return text;
}
}  // namespace

// sink_ is declared before engine_, so the sink already exists when the engine is built around it.
CliDeviceLink::CliDeviceLink(const Inventory& inventory, DevicePtr device) : engine_(sink_) {
  Use(std::move(device));
  engine_.AddDevices(inventory.devices());
  if (!engine_.Start()) throw CliError(engine_.error());
}

CliDeviceLink::~CliDeviceLink() {
  engine_.Stop();
  device_->busy = 0;
}

void CliDeviceLink::Use(DevicePtr device) {
  // The previous device gets its busy value and both window tokens reset to 0 before the new
  // device takes the tool's token.
  if (device_) {
    device_->busy = 0;
    device_->link.pageWindow = 0;
    device_->link.transferWindow = 0;
  }
  device_ = std::move(device);
  who_ = DescribeDevice(*device_);
  device_->link.pageWindow = kCliWindow;
  device_->link.transferWindow = kCliWindow;
}

void CliDeviceLink::PollAll(const Inventory& inventory, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  auto nextPoll = Clock::now();
  const auto allOnline = [&] {
    for (const auto& d : inventory.devices())
      if (!d->isOnline()) return false;
    return true;
  };
  // Checks every 5 ms but polls only once a second. Adding to nextPoll keeps a fixed schedule, so
  // a late loop pass does not push later polls back.
  while (!allOnline() && Clock::now() < deadline) {
    if (Clock::now() >= nextPoll) {
      engine_.Poll();
      nextPoll += std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void CliDeviceLink::WaitOnline(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  auto nextPoll = Clock::now();
  while (!device_->isOnline() && Clock::now() < deadline) {
    if (Clock::now() >= nextPoll) {
      engine_.Poll();
      nextPoll += std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The error carries kTimeoutExit, so the tool exits with code 2.
  if (!device_->isOnline())
    throw CliError(who_ + " did not answer its poll within " + SecondsText(limit) + " s", kTimeoutExit);
}

SendResult CliDeviceLink::Send(std::uint8_t command, std::uint8_t segmentNumber, std::uint8_t segmentCount,
                               std::span<const std::uint8_t> payload, std::optional<std::uint8_t> replySegment) {
  sink_.Await(device_->id, command, replySegment);
  return engine_.SendDeviceCommand(device_, command, segmentNumber, segmentCount, payload.data(), payload.size());
}

std::vector<std::uint8_t> CliDeviceLink::Exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                                  std::chrono::milliseconds limit) {
  // A single exchange is always segment 1 of 1; the reply is matched on device and command only.
  const SendResult result = Send(command, 1, 1, payload);
  if (!result.queued()) throw CliError("command not sent to " + who_ + ": " + std::string(result.Refusal()));
  auto reply = sink_.WaitReply(Clock::now() + limit);
  if (!reply)
    throw CliError("no reply to command " + std::to_string(command) + " from " + who_ + " within " +
                       SecondsText(limit) + " s",
                   kTimeoutExit);
  return *reply;
}
