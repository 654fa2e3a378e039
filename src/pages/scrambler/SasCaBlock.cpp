/*
 * Builds the SAS CA block layout: the four SasCasEntry records as one array, then the encrypt
 * period, the output mode and a reserved tail. A write reply counts as accepted only when its
 * first byte is 0.
 */
#include "pages/scrambler/SasCaBlock.h"

namespace SasCaBlock {

namespace {

constexpr WireField kFields[] = {kEncryptPeriod, kOutputMode, kReserved};
constexpr WireRecordArray kArrays[] = {kCasArray};
constexpr std::uint8_t kRequest[] = {0};

// The four 44-byte entries take bytes 0-175, so the encrypt period at 176 follows them. The
// reserved run ends at 179 + 23 = 202, the block size.
constexpr WireLayout kLayout{.name = "SasCaBlock",
                             .description = "CA block of the SAS devices: four CA entries, encrypt period, output mode",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest},
                             .recordOffset = kReplyOffset,
                             .writeStatus = {.checked = true, .offset = 0, .accepted = 0}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace SasCaBlock
