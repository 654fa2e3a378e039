/*
 * Binds the header's field constants into three wire layouts: the public block, a part of the
 * individual table and the one-box control. Accessors return references to these static tables.
 * The public block's key codes fill bytes 0 to 83 (21 codes at stride 4), up to the unused field
 * at 84, and its public sequence runs from byte 100 to 196, the block's size. A part is its part
 * byte followed by 32 entries of 44 bytes, 1 + 1408 = 1409 bytes. Read requests are eight bytes:
 * all zero for the public block, and the part number first for a part.
 */
#include "pages/stb/StbBlocks.h"

#include <vector>

namespace StbBlocks {

namespace {

constexpr WireField kKeyFields[] = {kKeyCode};
constexpr WireRecordArray kKeyArrays[] = {
    {.name = "keys", .offset = 0, .stride = 4, .maxCount = StbKeys::kKeyCount, .fields = kKeyFields}};
constexpr WireField kPublicFields[] = {kUnused, kPowerOnDelay, kKeyDelay, kNumberDelay, kPublicSequence};
constexpr std::uint8_t kPublicRequest[8] = {};

constexpr WireField kPartFields[] = {kPart};
constexpr WireField kEntryFields[] = {kEntrySequence};
constexpr WireRecordArray kPartArrays[] = {
    {.name = "stbs", .offset = 1, .stride = kEntrySize, .maxCount = kStbsPerPart, .fields = kEntryFields}};
constexpr std::uint8_t kPartOne[8] = {1};
constexpr WireField kPartRequestFields[] = {kPart};

constexpr WireField kControlFields[] = {kStbIndex, kAction};

constexpr WireLayout kPublic{.name = "StbPublicBlock",
                             .description = "STB controller key codes, delays and public sequence",
                             .readCommand = kPublicRead,
                             .writeCommand = kPublicWrite,
                             .size = kPublicSize,
                             .minimumLength = kPublicSize,
                             .fields = kPublicFields,
                             .arrays = kKeyArrays,
                             .request = {.initial = kPublicRequest}};
constexpr WireLayout kPartLayout{.name = "StbCommandPart",
                                 .description = "Individual sequences of STB 1-32 (part 1) or 33-64 (part 2)",
                                 .readCommand = kPartRead,
                                 .writeCommand = kPartWrite,
                                 .size = kPartSize,
                                 .minimumLength = kPartSize,
                                 .fields = kPartFields,
                                 .arrays = kPartArrays,
                                 .request = {.initial = kPartOne, .fields = kPartRequestFields}};
// The control layout has no read command, because it is write-only.
constexpr WireLayout kControlLayout{.name = "StbControl",
                                    .description = "One set-top box: SetOne, Vol+ or Vol-",
                                    .writeCommand = kControl,
                                    .size = 2,
                                    .minimumLength = 2,
                                    .fields = kControlFields};

}  // namespace

const WireLayout& PublicLayout() { return kPublic; }
const WireRecordArray& KeyCodes() { return kKeyArrays[0]; }
const WireLayout& PartLayout() { return kPartLayout; }
const WireRecordArray& PartEntries() { return kPartArrays[0]; }
const WireLayout& ControlLayout() { return kControlLayout; }

std::vector<std::uint8_t> PublicRequestBytes() { return std::vector<std::uint8_t>(8, 0); }

// PartRequest(2) gives {2, 0, 0, 0, 0, 0, 0, 0}.
std::vector<std::uint8_t> PartRequest(std::uint8_t part) { return {part, 0, 0, 0, 0, 0, 0, 0}; }

}  // namespace StbBlocks
