/*
 * Builds the one constant layout of the 0x24 CA reply, which Layout hands to readers. The shared
 * SAS CA block's fields and its CA entry array are placed at byte 16, behind a reserved head, and
 * the module count is added as a tail field.
 */
#include "pages/mux/MuxipCaReply.h"

#include "pages/scrambler/SasCaBlock.h"

namespace MuxipCaReply {

namespace {

// The CA block's field offsets are relative to the block, so ShiftFields moves them by 16. The 16
// head bytes before it are kept as one reserved byte field.
constexpr auto kFields = JoinFields(
    ShiftFields(std::array<WireField, 3>{SasCaBlock::kEncryptPeriod, SasCaBlock::kOutputMode, SasCaBlock::kReserved},
                kBlockOffset),
    std::array<WireField, 2>{
        WireField{.name = "head", .label = "Reply head", .offset = 0, .width = kBlockOffset,
                  .format = FieldFormat::kBytes, .role = FieldRole::kReserved},
        kModules});
// The CAS entries also begin at byte 16 and repeat every SasCasEntry::kSize bytes, up to the
// block's entry count.
constexpr WireRecordArray kArrays[] = {{.name = "cas", .offset = kBlockOffset, .stride = SasCasEntry::kSize,
                                        .maxCount = SasCaBlock::kCasCount, .fields = SasCasEntry::kFields}};
constexpr std::uint8_t kRequest[] = {0};

// A minimum length of 218 keeps a reply that stops before the modules byte within the layout's
// minimum.
constexpr WireLayout kLayout{.name = "MuxipCaReply",
                             .description = "CA block and module count as the multi-input multiplex page reads them",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kMinimum,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MuxipCaReply
