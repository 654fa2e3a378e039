#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The descriptors the NIT editor builds and reads back: delivery system
// descriptors (cable 0x44, satellite 0x43, terrestrial 0x5A) and logical
// channel numbers (0x83, NorDig 0x87).

enum class NitDeliveryType { kCable, kSatellite, kTerrestrial };

// What the transport-stream dialog takes for the delivery descriptor; the
// indexes are those of NitChoices.
struct NitDeliveryInput {
  NitDeliveryType type = NitDeliveryType::kCable;
  std::string frequency;  // MHz (cable), GHz (satellite), Hz (terrestrial)
  std::string symbolRate; // MS/s (cable and satellite)
  int modulation = -1;    // cable/satellite modulation or terrestrial constellation
  int polarization = -1;
  int bandwidth = 0;
  int transmissionMode = 0;
  int guardInterval = -1;
  int fecRate = -1;
};

struct NitDeliveryResult {
  std::string error;  // the operator's message; empty when built
  std::vector<std::uint8_t> bytes;  // 13 bytes
};
// Checks in the dialog's order after the identifiers (empty frequency and
// symbol rate, their characters, polarization, guard interval and FEC rate,
// modulation, sizes) and builds the descriptor.
NitDeliveryResult BuildDeliveryDescriptor(const NitDeliveryInput& input);

struct NitLcnEntry {
  std::uint16_t serviceId = 0;
  std::uint16_t lcn = 0;
  std::uint8_t listId = 0;       // NorDig 0x87
  std::string listName;          // NorDig 0x87
  std::uint32_t countryCode = 0; // NorDig 0x87, 24 bits
};

struct NitLcnResult {
  std::string error;
  std::vector<std::uint8_t> bytes;
};

// The largest LCN a descriptor form carries: 10 bits, or 14 in the NorDig
// v2.1 form of descriptor 0x83.
constexpr unsigned MaxLcn(bool nordig87, bool nordigV21) { return nordig87 || !nordigV21 ? 0x3FF : 0x3FFF; }

// 0x83 (10-bit LCNs, or 14-bit with NorDig Ver2.1) or 0x87 (grouped by list
// id in order of first appearance). A value wider than its field, or a
// descriptor above 255 bytes, is refused.
NitLcnResult BuildLcnDescriptor(const std::vector<NitLcnEntry>& entries, bool nordig87, bool nordigV21);

// The rows of an LCN descriptor read back; `nordigV21` tells how 0x83 was read.
struct NitLcnList {
  bool nordig87 = false;
  bool nordigV21 = false;
  std::vector<NitLcnEntry> entries;
};
std::optional<NitLcnList> ReadLcnDescriptor(std::span<const std::uint8_t> descriptor);

// A cable, satellite or terrestrial delivery system descriptor of at least
// its 13 bytes (bytes past them are neither shown nor written back).
bool IsDeliveryDescriptor(std::span<const std::uint8_t> descriptor);
// The list columns of a transport stream, from its first recognised delivery
// descriptor (empty texts where nothing applies).
struct NitStreamColumns {
  std::string frequency, symbolRate, modulation, polarization, deliverySystem, bandwidth, transmissionMode,
      guardInterval, fecRate;
};
NitStreamColumns DescribeDelivery(std::span<const std::uint8_t> loop);

// Upper-case hex, two digits per byte: how the editor shows and keeps descriptor data.
std::string NitHexText(std::span<const std::uint8_t> bytes);

// The descriptors of a loop as (offset, length incl. the two header bytes);
// nothing when a length runs past the loop.
std::optional<std::vector<std::span<const std::uint8_t>>> SplitDescriptors(std::span<const std::uint8_t> loop);
