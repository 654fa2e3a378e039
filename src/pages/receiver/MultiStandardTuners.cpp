#include "pages/receiver/MultiStandardTuners.h"

namespace MultiStandardTuners {

namespace {
constexpr WireField kHead[] = {kTunerCount, kHeadReserved};
// Every record travels whatever the count says; the count tells the page how many to show.
constexpr WireRecordArray kArrays[] = {
    {.name = "tuners", .offset = kHeadSize, .stride = kRecordSize, .maxCount = kMaxTuners, .fields = kRecordFields}};
constexpr WireLayout kLayout{.name = "MultiStandardTuners",
                             .description = "Multi-standard tuners of the IP gateways (our design)",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kHead,
                             .arrays = kArrays};
}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireRecordArray& Tuners() { return kArrays[0]; }

}  // namespace MultiStandardTuners
