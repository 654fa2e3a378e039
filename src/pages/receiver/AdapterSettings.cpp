/*
 * Assembles wire layouts for the E1 adapter, the DS3 adapter and the ASI distributor from the
 * fields declared in the header. Each adapter gets a settings layout, read with 0x33 and written
 * with 0x34. Each also gets a status layout read with 0x40, which has no write command. The
 * layouts are constexpr objects, and the accessors return references to them.
 */
#include "pages/receiver/AdapterSettings.h"

namespace {
// One set of command codes serves the layouts of all three adapters.
constexpr std::uint8_t kRead = 0x33;
constexpr std::uint8_t kWrite = 0x34;
constexpr std::uint8_t kStatus = 0x40;
}  // namespace

namespace E1Mode {
namespace {
constexpr WireField kFields[] = {kMode};
constexpr WireLayout kLayout{.name = "E1Mode", .description = "E1 adapter: number of E1 links",
                             .readCommand = kRead, .writeCommand = kWrite, .size = 1, .minimumLength = 1,
                             .fields = kFields};
constexpr WireField kStatusFields[] = {kAsiToE1Kbps, kE1ToAsiKbps, kLock};
// The nine status bytes are two four-byte bitrates at offsets 0 and 4, then the lock byte at
// offset 8.
constexpr WireLayout kStatusLayout{.name = "E1Status", .description = "E1 adapter status: bitrates and locks",
                                   .readCommand = kStatus, .size = 9, .minimumLength = 9, .fields = kStatusFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
const WireLayout& StatusLayout() { return kStatusLayout; }
}  // namespace E1Mode

namespace Ds3Channels {
namespace {
// 45 head bytes plus two channel bytes plus 32 tail bytes make 79. minimumLength 47 ends right
// after the channel bytes.
constexpr WireField kFields[] = {kHead, kAsiToDs3, kDs3ToAsi, kTail};
// The device may answer without the tail; the write always carries it, as zeros.
constexpr WireLayout kLayout{.name = "Ds3Channels", .description = "DS3 adapter: the DS3 channel of each direction",
                             .readCommand = kRead, .writeCommand = kWrite, .size = 79, .minimumLength = 47,
                             .fields = kFields};
constexpr WireField kStatusFields[] = {kAsiToDs3Kbps, kDs3ToAsiKbps, kLock};
constexpr WireLayout kStatusLayout{.name = "Ds3Status", .description = "DS3 adapter status: bitrates and locks",
                                   .readCommand = kStatus, .size = 9, .minimumLength = 9, .fields = kStatusFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
const WireLayout& StatusLayout() { return kStatusLayout; }
}  // namespace Ds3Channels

namespace AsiDistributor {
namespace {
constexpr WireField kFields[] = {kSwitching, kInput, kBitrate, kTail};
// Size 12 is four setting bytes (switch, input, two-byte bitrate) plus the eight-byte tail.
// minimumLength 4 also accepts a reply without the tail.
constexpr WireLayout kLayout{.name = "AsiDistributor", .description = "ASI distributor: input choice and switching bitrate",
                             .readCommand = kRead, .writeCommand = kWrite, .size = 12, .minimumLength = 4,
                             .fields = kFields};
constexpr WireField kStatusFields[] = {kLockState};
constexpr WireField kRateFields[] = {kKbps};
// The rates follow the lock byte, four bytes each, four rates in all (2 * kRatesPerInput). That
// gives 1 + 4*4 = 17, the status size.
constexpr WireRecordArray kRates[] = {
    {.name = "rates", .offset = 1, .stride = 4, .maxCount = 2 * kRatesPerInput, .fields = kRateFields}};
constexpr WireLayout kStatusLayout{.name = "AsiDistributorStatus",
                                   .description = "ASI distributor status: input locks, two rates per input",
                                   .readCommand = kStatus, .size = 17, .minimumLength = 17,
                                   .fields = kStatusFields, .arrays = kRates};
}  // namespace
const WireLayout& Layout() { return kLayout; }
const WireLayout& StatusLayout() { return kStatusLayout; }
// The single rate array is exposed so callers can read elements by index with GetElement and
// kKbps.
const WireRecordArray& Rates() { return kRates[0]; }
}  // namespace AsiDistributor
