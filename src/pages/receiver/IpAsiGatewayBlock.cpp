/*
 * Assembles the IP-ASI gateway's field constants into two layouts: the 102-byte settings block,
 * which is read and written, and the 9-byte status block, which has no write command.
 */
#include "pages/receiver/IpAsiGatewayBlock.h"

namespace IpAsiGatewayBlock {

namespace {
// All eighteen fields in offset order; their widths tile bytes 0-101 with no gap or overlap, so
// the table covers the whole block.
constexpr WireField kFields[] = {kDestination, kDestinationPort, kOutputEnable, kInput, kInputPort, kInputEnable,
                                 kLocal,       kGateway,         kMask,         kMac,   kSourcePort, kMode,
                                 kProtocol,    kReserved,        kForm,         kInput2Port, kInput2Present, kInput2};
constexpr WireLayout kLayout{.name = "IpAsiGatewayBlock",
                             .description = "IP-ASI gateway: destination, inputs, local network settings",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
// Lock byte at 0, then the two u32 bitrates at 1-4 and 5-8: nine bytes.
constexpr WireField kStatusFields[] = {kLock, kAsiToIpKbps, kIpToAsiKbps};
constexpr WireLayout kStatus{.name = "IpAsiGatewayStatus",
                             .description = "IP-ASI gateway status: lock bits and bitrates",
                             .readCommand = kStatusCommand,
                             .size = kStatusSize,
                             .minimumLength = kStatusSize,
                             .fields = kStatusFields};
}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& StatusLayout() { return kStatus; }

}  // namespace IpAsiGatewayBlock
