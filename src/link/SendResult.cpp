/*
 * Maps each SendResult code to the refusal text used in messages. Numbers handed back by page
 * services are turned into codes by looking them up in the same table.
 */
#include "link/SendResult.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<SendResult::Code, std::string_view>, 5> kTexts{{
    {SendResult::kQueued, "queued"},
    {SendResult::kOffline, "the device is offline"},
    {SendResult::kNoDevice, "the device is not in the engine's list"},
    {SendResult::kQueueFull, "the device's send queue is full"},
    {SendResult::kTooLarge, "the frame does not fit in one datagram"},
}};
}  // namespace

SendResult SendResult::FromNumber(int number) {
  for (const auto& [code, text] : kTexts)
    if (code == number) return code;
  return kNoDevice;
}

std::string_view SendResult::Refusal() const {
  for (const auto& [code, text] : kTexts)
    if (code == code_) return text;
  return "refused";
}
