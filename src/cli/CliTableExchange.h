#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "cli/CliDeviceLink.h"
#include "pages/mux/PsiExchangeStep.h"

// The page parameter of `pageClass` for the device's type; a CliError when
// the type has no such page.
int CliPageParameter(const DeviceNode& device, std::string_view pageClass);

// Sends one frame of a table exchange (with its segment numbers) and returns
// the whole reply frame; a CliError when it is not sent or not answered.
std::vector<std::uint8_t> ExchangeTableFrame(CliDeviceLink& link, const PsiFrame& frame,
                                             std::chrono::milliseconds limit);
