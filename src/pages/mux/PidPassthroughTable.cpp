/*
 * Describes the single-table passthrough table for the generic record code. The plain form is read
 * with a zero key. The keyed form puts an output or channel byte before the count in the request,
 * the reply and the write. Both forms share the count field and the 5-byte entry array.
 */
#include "pages/mux/PidPassthroughTable.h"

namespace PidPassthroughTable {

namespace {

constexpr WireField kFields[] = {kCount};
constexpr WireRecordArray kArrays[] = {kEntries};
constexpr std::uint8_t kKey[] = {0};
constexpr std::uint8_t kKeyOne[] = {1};

// A reply needs only its count byte; the entries it counts are bounded by the bytes that follow.
constexpr WireLayout kLayout{.name = "PidPassthroughTable",
                             .description = "PID passthrough table: 0x35 [0], written by 0x36",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = 1,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kKey}};

// recordOffset 1 skips the key byte at the head of the reply, so the count sits at offset 0 of the
// record. The write also puts the key first, starting from 1.
constexpr WireLayout kKeyed{.name = "PidPassthroughTableKeyed",
                            .description = "PID passthrough table of one output or channel: 0x35 [key]",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = kSize,
                            .minimumLength = 1,
                            .fields = kFields,
                            .arrays = kArrays,
                            .request = {.initial = kKeyOne, .fields = kKeyFields},
                            .recordOffset = 1,
                            .writePrefix = {.initial = kKeyOne, .fields = kKeyFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& KeyedLayout() { return kKeyed; }

}  // namespace PidPassthroughTable
