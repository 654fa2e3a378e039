#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/receiver/TunerInputRecord.h"
#include "wire/WireLayout.h"

// The multi-standard tuner settings of the IP gateways (0x70 read, 0x71
// write, 600 bytes; our design): an 8-byte head whose first byte is the
// number of tuners (8 or 16), then sixteen 37-byte records: the satellite
// tuner record's 29 bytes, then the standard, the QAM mode, the bandwidth
// and five reserved bytes.
namespace MultiStandardTuners {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::uint8_t kWriteCommand = 0x71;
constexpr std::size_t kHeadSize = 8;
constexpr std::size_t kRecordSize = 37;
constexpr std::size_t kMaxTuners = 16;
constexpr std::size_t kSize = kHeadSize + kMaxTuners * kRecordSize;

inline constexpr NamedValue kStandards[] = {{0, "DVB-S/S2"}, {1, "DVB-C"}, {2, "DVB-T"}, {3, "DVB-T2"}};
inline constexpr NamedValue kModulations[] = {{0, "16QAM"},  {1, "32QAM"},   {2, "64QAM"}, {3, "128QAM"},
                                              {4, "256QAM"}, {5, "1024QAM"}, {6, "AUTO"}};
inline constexpr NamedValue kBandwidths[] = {{0, "1.7M"}, {1, "5M"}, {2, "6M"}, {3, "7M"}, {4, "8M"}, {5, "10M"}};

enum Standard : std::uint32_t { kSatellite = 0, kCable = 1, kTerrestrial = 2, kTerrestrial2 = 3 };

constexpr WireField kTunerCount{.name = "tunerCount", .label = "Tuners", .offset = 0, .minimum = 0, .maximum = 16};
constexpr WireField kHeadReserved{.name = "headReserved", .label = "Reserved", .offset = 1, .width = 7,
                                  .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kStandard{.name = "standard", .label = "Standard", .offset = 29, .format = FieldFormat::kList,
                              .values = kStandards};
constexpr WireField kModulation{.name = "modulation", .label = "Modulation Mode", .offset = 30,
                                .format = FieldFormat::kList, .values = kModulations};
constexpr WireField kBandwidth{.name = "bandwidth", .label = "Bandwidth", .offset = 31, .format = FieldFormat::kList,
                               .values = kBandwidths};
constexpr WireField kReserved{.name = "reserved3", .label = "Reserved", .offset = 32, .width = 5,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

inline constexpr auto kRecordFields =
    JoinFields(TunerInputRecord::kFields, std::array<WireField, 4>{kStandard, kModulation, kBandwidth, kReserved});

const WireLayout& Layout();
const WireRecordArray& Tuners();

}  // namespace MultiStandardTuners
