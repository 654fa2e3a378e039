/*
 * Describes the "Set ECM" write of the multiplexing CI receiver: the two slots' CAS IDs, then a
 * 2-byte reserved field. The layout has a write command but no read command.
 */
#include "pages/receiver/CiMuxEcm.h"

namespace CiMuxEcm {

namespace {

// The reserved bytes at 4-5 are marked zeroed, so they make up the 6-byte record.
constexpr WireField kFields[] = {kCi1CasId, kCi2CasId,
                                 {.name = "reserved", .label = "Reserved", .offset = 4, .width = 2,
                                  .format = FieldFormat::kBytes, .role = FieldRole::kZeroed}};

constexpr WireLayout kLayout{.name = "CiMuxEcm",
                             .description = "CAS IDs of the two CI slots of the multiplexing CI receiver (our design)",
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace CiMuxEcm
