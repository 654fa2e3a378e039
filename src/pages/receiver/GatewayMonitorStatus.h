#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wire/WireLayout.h"

// The signal monitor of the IP gateways (our design). 0x72, get-only; header
// byte 2 is the channel count. Payload: the lock bits of channels 1-16 (u16,
// bit k = channel k+1), then sixteen 4-byte entries from byte 2 (signal
// quality in percent, its hundredths, the channel's bitrate in kbit/s as
// u16), then the total bitrate in kbit/s (u32) at byte 66.
namespace GatewayMonitorStatus {

constexpr std::uint8_t kCommand = 0x72;
constexpr std::size_t kMaxChannels = 16;
constexpr std::size_t kSize = 70;

const WireLayout& Layout();

struct Channel {
  bool locked = false;
  int quality = 0;
  int hundredths = 0;
  std::uint32_t kbps = 0;
};
struct Reading {
  std::vector<Channel> channels;  // the header's count, at most 16
  std::uint32_t totalKbps = 0;
  bool sixteenRows = false;
};
// Nothing for a payload shorter than the layout. Parameter 48, or a count
// above 8, selects the sixteen-row layout.
std::optional<Reading> Read(int parameter, std::uint8_t count, std::span<const std::uint8_t> payload);

}  // namespace GatewayMonitorStatus

// Which physical tuner feeds each of the eight outputs ("Physics Ch."): 0x33
// read, 0x34 write, one byte per output (our design: tuner number from 0).
namespace PhysicalChannelMap {

constexpr std::size_t kOutputs = 8;
const WireLayout& Layout();
const WireRecordArray& Outputs();
const WireField& Channel();

}  // namespace PhysicalChannelMap
