/*
 * Defines the single-output read and write layout: a one-byte request of 0, and an 11-byte reply
 * that must arrive whole, because its minimum length equals its full size including the table
 * flags.
 */
#include "pages/mux/MuxOutputSettings.h"

namespace MuxOutputSettings {

namespace {

constexpr std::uint8_t kRequest[] = {0};

constexpr WireLayout kLayout{.name = "MuxOutputSettings",
                             .description = "Output settings of the single-output multiplexers",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kRequest}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MuxOutputSettings
