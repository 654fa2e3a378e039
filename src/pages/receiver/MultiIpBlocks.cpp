/*
 * Builds the wire layouts of the multi-IP output block, the input block and the lock-status reply
 * from the header's field constants, and hands them out by reference. Output and input share the
 * head fields and one 7-byte channel-entry description, but they differ in bitmap offset, entry
 * offset, capacity and extra fields. The lock reply has no write command and is read-only. The
 * layout-based lookups tell the blocks apart by the address of the layout object, so they need the
 * references returned here, not copies.
 */
#include "pages/receiver/MultiIpBlocks.h"

namespace MultiIpBlocks {

namespace {

// Each channel entry is 7 bytes: address at 0, port at 4 and flag at 6. Both block arrays use
// these same three fields.
constexpr WireField kEntryFields[] = {kEntryAddress, kEntryPort, kEntryFlag};

constexpr WireField kOutputFields[] = {kLocal, kSourcePort, kMac, kGateway, kMask, kOutputMode, kOutputEnable,
                                       kOutputReserved};
// Output entries start at byte 61, after the bitmap (bytes 21-36) and the reserved bytes (37-60).
// 128 entries of 7 bytes take 896 bytes, so they end at 61 + 896 = 957, which is kOutputSize.
constexpr WireRecordArray kOutputArrays[] = {
    {.name = "channels", .offset = kOutputEntries, .stride = kEntrySize, .maxCount = kOutputChannels,
     .fields = kEntryFields}};

// The input bitmap is bytes 20-27, the reserved bytes are 28-49, the count is at 50 and the
// transport is at 51. Entries start at 52, and 52 + 64 × 7 = 500, which is kInputSize.
constexpr WireField kInputFields[] = {kLocal,         kSourcePort,   kMac,       kGateway, kMask,
                                      kInputEnable, kInputReserved, kChannelCount, kTransport};
constexpr WireRecordArray kInputArrays[] = {
    {.name = "channels", .offset = kInputEntries, .stride = kEntrySize, .maxCount = kInputChannels,
     .fields = kEntryFields}};

// Bytes 1-8 follow LockByteOffset(tab, half) = 1 + 2·tab + half. For example, tab 2 with half 1
// gives byte 6, which is labelled "Locks 41-48".
constexpr WireField kLockFields[] = {
    kLockUnused,
    {.name = "tab1Rows1to8", .label = "Locks 1-8", .offset = 1, .format = FieldFormat::kHex},
    {.name = "tab1Rows9to16", .label = "Locks 9-16", .offset = 2, .format = FieldFormat::kHex},
    {.name = "tab2Rows1to8", .label = "Locks 17-24", .offset = 3, .format = FieldFormat::kHex},
    {.name = "tab2Rows9to16", .label = "Locks 25-32", .offset = 4, .format = FieldFormat::kHex},
    {.name = "tab3Rows1to8", .label = "Locks 33-40", .offset = 5, .format = FieldFormat::kHex},
    {.name = "tab3Rows9to16", .label = "Locks 41-48", .offset = 6, .format = FieldFormat::kHex},
    {.name = "tab4Rows1to8", .label = "Locks 49-56", .offset = 7, .format = FieldFormat::kHex},
    {.name = "tab4Rows9to16", .label = "Locks 57-64", .offset = 8, .format = FieldFormat::kHex},
};

// Minimum length equals the full size here, unlike the lock reply, where a single byte is enough.
constexpr WireLayout kOutput{.name = "MultiIpOutputBlock",
                             .description = "Multi-IP output: local settings, enable bitmap, 128 destinations",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kOutputSize,
                             .minimumLength = kOutputSize,
                             .fields = kOutputFields,
                             .arrays = kOutputArrays};
constexpr WireLayout kInput{.name = "MultiIpInputBlock",
                            .description = "Multi-IP input: local settings, enable bitmap, count, transport, 64 sources",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = kInputSize,
                            .minimumLength = kInputSize,
                            .fields = kInputFields,
                            .arrays = kInputArrays};
// A shorter reply carries the locks of the first tabs only.
constexpr WireLayout kLock{.name = "MultiIpLockStatus",
                           .description = "Multi-IP input lock bits, two bytes per tab of sixteen",
                           .readCommand = kLockCommand,
                           .size = kLockSize,
                           .minimumLength = 1,
                           .fields = kLockFields};

}  // namespace

// Each accessor returns the same namespace-scope object on every call, and EntriesOf, BitmapOffset
// and ChannelCapacity compare against that object.
const WireLayout& OutputLayout() { return kOutput; }
const WireLayout& InputLayout() { return kInput; }
const WireLayout& LockLayout() { return kLock; }
const WireRecordArray& OutputEntries() { return kOutputArrays[0]; }
const WireRecordArray& InputEntries() { return kInputArrays[0]; }
// Any layout that is not the very kInput object gets the output entries, and that includes a copy
// of kInput.
const WireRecordArray& EntriesOf(const WireLayout& layout) {
  return &layout == &kInput ? kInputArrays[0] : kOutputArrays[0];
}
// The input block gives 20; every other layout gives 21.
std::size_t BitmapOffset(const WireLayout& layout) { return &layout == &kInput ? kInputBitmap : kOutputBitmap; }
// The input block gives 64; every other layout gives 128.
std::size_t ChannelCapacity(const WireLayout& layout) {
  return &layout == &kInput ? kInputChannels : kOutputChannels;
}

}  // namespace MultiIpBlocks
