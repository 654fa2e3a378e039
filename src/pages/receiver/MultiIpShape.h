#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the multi-IP page shows for a variant and what a block says: its tabs
// of sixteen channels (tab t holds channels 16t+1 to 16t+16) and how many
// rows of each are in use; and the small rules of its enable bitmap.
namespace MultiIpShape {

// Page parameters of the variants.
constexpr int kGatewayOutput = 0;    // up to 128 destinations on eight tabs
constexpr int kModulatorOutput = 35; // four destinations with "Encrypted" boxes
constexpr int kIrdOutput = 66;       // tabs chosen by the stream mode
constexpr int kInput = 17;           // up to 64 sources with locks
constexpr int kInputTransport = 101; // as kInput, with the RTP/UDP choice

constexpr std::uint16_t kBothColumnsGateway = 0x2236;
constexpr std::uint16_t kEightSourceModulator = 0x4187;

constexpr int kRowsPerTab = 16;

struct TabPlan {
  std::vector<std::string> titles;
  std::vector<int> rows;  // rows in use per tab: 0, 4, 8 or 16

  bool operator==(const TabPlan&) const = default;
};

bool IsInputVariant(int parameter);
bool IsKnownVariant(int parameter);

// Before any read.
TabPlan OpeningPlan(int parameter, std::uint16_t typeCode);
// After an output block with `mode` (byte 20) is read; `current` is what the page shows.
TabPlan OutputPlan(int parameter, std::uint16_t typeCode, std::uint8_t mode, const TabPlan& current);
// After an input block with `count` channels is read (count bounded to 64 by the caller).
TabPlan InputPlan(std::uint16_t typeCode, unsigned count);

// Channel (counted from 0) of row `row` of tab `tab`.
constexpr std::size_t ChannelOf(int tab, int row) { return std::size_t(kRowsPerTab * tab + row); }

// Enable bit of `channel` in a bitmap: bit channel%8 of byte channel/8.
bool EnableBit(std::span<const std::uint8_t> bitmap, std::size_t channel);
void SetEnableBit(std::span<std::uint8_t> bitmap, std::size_t channel, bool on);

// Checking a column's "Enable" box on tab `tab` (0 left, 1 right column) is
// refused while an earlier channel is not enabled in the stored bitmap: the
// number of the channels to enable first (8(k+1) for the first byte k that is
// not all set), or nothing when the box may be checked.
std::optional<int> ColumnEnableRefusal(std::span<const std::uint8_t> bitmap, int tab, int column);

// "IP Copy": the first three octets of `first` with the last octet of `row`
// (addresses with the first octet most significant).
constexpr std::uint32_t CopyNetworkPart(std::uint32_t first, std::uint32_t row) {
  return (first & 0xFFFFFF00u) | (row & 0xFFu);
}

}  // namespace MultiIpShape
