/*
 * Describes the read-only PID monitor reply for the generic record code: a request of seven zero
 * bytes, and a reply that must hold the whole bitmap.
 */
#include "pages/mux/PidMonitorBitmap.h"

namespace PidMonitorBitmap {

namespace {

constexpr WireField kFields[] = {kBitmap};
// Value-initialized, so all seven request bytes are zero.
constexpr std::uint8_t kRequest[kRequestSize] = {};

// No write command is set, so this layout only reads.
constexpr WireLayout kLayout{.name = "PidMonitorBitmap",
                             .description = "PID monitor of the ASI scrambler: the PIDs present in the stream",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kRequest}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace PidMonitorBitmap
