/*
 * Builds the wire layout for the 0x24 read of an analysed input's CA systems from the header's
 * fields: a one-byte request starting at channel 1, which the channel field sets, and a reply
 * whose number of entries comes from its count byte.
 */
#include "pages/mux/MuxInputCaList.h"

namespace MuxInputCaList {

namespace {

constexpr WireField kFields[] = {kChannel, kCount};
constexpr WireRecordArray kArrays[] = {kEntries};
constexpr std::uint8_t kRequest[] = {1};
constexpr WireField kRequestFields[] = {kChannel};

constexpr WireLayout kLayout{.name = "MuxInputCaList",
                             .description = "CA systems of an analysed input: 0x24 [channel]",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kMinimum,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest, .fields = kRequestFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MuxInputCaList
