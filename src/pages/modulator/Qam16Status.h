#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/modulator/MultiQamStatus.h"
#include "wire/WireLayout.h"

// The status frame of the 16-channel IP QAM modulator (reply to the 0x40
// poll, 65 bytes): byte 0 as on the other multi-output modulators, then
// sixteen u32 bitrates in kbit/s, four per module: module m, channel c at
// byte 1 + 16m + 4c.
namespace Qam16Status {

constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::size_t kSize = 65;
constexpr std::size_t kChannelsPerModule = 4;
constexpr std::size_t kModuleStride = 16;
constexpr std::size_t kChannelCount = 16;

// channels[0..15], numbered straight through the modules.
inline constexpr WireRecordArray kChannels{.name = "channels",
                                          .offset = 1,
                                          .stride = 4,
                                          .maxCount = kChannelCount,
                                          .fields = MultiQamStatus::kOutputFields,
                                          .perGroup = kChannelsPerModule,
                                          .groupStride = kModuleStride};

const WireLayout& Layout();

}  // namespace Qam16Status
