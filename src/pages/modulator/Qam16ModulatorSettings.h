#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/modulator/MultiQamSettings.h"
#include "wire/WireLayout.h"

// Settings of the 16-channel IP QAM modulator (read 0x33 with 8 zero bytes,
// write 0x34): an 8-byte header whose byte 1 is the number of modules of
// four channels (1 to 4), then four module blocks (Qam16ModuleBlock, 145
// bytes) from byte 8. A block starts like the four-carrier record (symbol
// rate, constellation, power, interval, enable bits) and holds its four
// channel entries (26 bytes) from block byte 6. The header goes back as
// last read.
namespace Qam16ModulatorSettings {

constexpr std::size_t kSize = 588;
constexpr std::size_t kModules = 4;
constexpr std::size_t kModuleSize = 145;
constexpr std::size_t kChannelsPerModule = 4;

constexpr WireField kModuleCount{.name = "moduleCount", .label = "Module count", .offset = 1, .minimum = 1,
                                 .maximum = kModules};

namespace Module {
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 110, .width = 35,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
inline constexpr WireField kFields[] = {MultiQamSettings::kSymbolRate, MultiQamSettings::kConstellation,
                                        MultiQamSettings::kPower,      MultiQamSettings::kInterval,
                                        MultiQamSettings::kOutputs,    kReserved};
}  // namespace Module

namespace Channel {
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 10, .width = 16,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
inline constexpr WireField kFields[] = {MultiQamSettings::Rf::kFrequency, MultiQamSettings::Rf::kAttenuation,
                                        MultiQamSettings::Rf::kTables,    MultiQamSettings::Rf::kTsId,
                                        MultiQamSettings::Rf::kNetworkId, kReserved};
}  // namespace Channel

inline constexpr WireRecordArray kModuleBlocks{.name = "modules", .offset = 8, .stride = kModuleSize,
                                              .maxCount = kModules, .fields = Module::kFields};
// channels[0..15], four per module, numbered straight through.
inline constexpr WireRecordArray kChannels{.name = "channels",
                                          .offset = 14,
                                          .stride = 26,
                                          .maxCount = kModules * kChannelsPerModule,
                                          .fields = Channel::kFields,
                                          .perGroup = kChannelsPerModule,
                                          .groupStride = kModuleSize};

const WireLayout& Layout();

}  // namespace Qam16ModulatorSettings
