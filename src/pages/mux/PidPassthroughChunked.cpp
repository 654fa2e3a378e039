/*
 * Gives the two buffer layouts of the chunked passthrough table, one with 6-byte entries and one
 * with wider 8-byte entries. Both are a 16-bit count followed by an entry array counted by it.
 * Neither names a read or write command, because the chunks carry the assembled buffer.
 */
#include "pages/mux/PidPassthroughChunked.h"

namespace PidPassthroughChunked {

namespace {

constexpr WireField kFields[] = {kCount};
constexpr WireRecordArray kArrays[] = {kEntries};
constexpr WireRecordArray kArrays102[] = {kEntries102};

// No read or write command of their own: the table moves in chunks.
constexpr WireLayout kLayout{.name = "PidPassthroughChunked",
                             .description = "PID passthrough table of the multi-channel devices (chunked 0x35/0x36)",
                             .size = kSize,
                             .minimumLength = kHeadSize,
                             .fields = kFields,
                             .arrays = kArrays};

// A minimum length of just the 2-byte count lets a short table decode. The full size is 2 + 200 ×
// 8 = 1602 bytes.
constexpr WireLayout kLayout102{.name = "PidPassthroughChunked102",
                                .description = "PID passthrough table of the IP QAM modulators (chunked 0x35/0x36, "
                                               "8-byte prefix)",
                                .size = kSize102,
                                .minimumLength = kHeadSize,
                                .fields = kFields,
                                .arrays = kArrays102};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& Layout102() { return kLayout102; }

}  // namespace PidPassthroughChunked
