/*
 * Supports commands that exchange page tables frame by frame: it finds a page's parameter for a
 * device type, and it sends one frame and waits for its reply.
 */
#include "cli/CliTableExchange.h"

#include "cli/CliSupport.h"
#include "model/DeviceCatalogue.h"

int CliPageParameter(const DeviceNode& device, std::string_view pageClass) {
  if (const auto parameter = PageParameterOf(device.typeCode, pageClass)) return *parameter;
  throw CliError(device.deviceName + " has no " + std::string(pageClass) + " page");
}

std::vector<std::uint8_t> ExchangeTableFrame(CliDeviceLink& link, const PsiFrame& frame,
                                             std::chrono::milliseconds limit) {
  const SendResult result = link.Send(frame.command, frame.segmentNumber, frame.segmentCount, frame.payload);
  if (!result.queued()) throw CliError("command not sent to " + link.who() + ": " + std::string(result.Refusal()));
  // The wait is bounded by limit, counted from now. Silence becomes a CliError with the link's
  // timeout exit code.
  auto reply = link.WaitReply(CliDeviceLink::Clock::now() + limit);
  if (!reply)
    throw CliError("no reply to command " + std::to_string(frame.command) + " from " + link.who(),
                   CliDeviceLink::kTimeoutExit);
  return *reply;
}
