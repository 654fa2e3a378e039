/*
 * Defines the two-output layout: the output byte at offset 0, then the shared block's four fields
 * moved up one byte, which leaves out the table flags.
 */
#include "pages/mux/MuxOutputSettingsAB.h"

namespace MuxOutputSettingsAB {

namespace {

constexpr auto kFields = JoinFields(std::array<WireField, 1>{kOutput},
                                    ShiftFields(MuxOutputSettings::kBlockFields, kBlockOffset));
// Output A is read by default; the request field, limited to 1 and 2, puts B in the same byte.
constexpr std::uint8_t kRequest[] = {kOutputA};
// A reply is taken for the output it names, never for the other one.
constexpr WireLayout kLayout{.name = "MuxOutputSettingsAB",
                             .description = "Output settings of the two-output multiplexer, one output per read",
                             .readCommand = MuxOutputSettings::kReadCommand,
                             .writeCommand = MuxOutputSettings::kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kRequest, .fields = kRequestFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MuxOutputSettingsAB
