#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The channel number (1-4) that the four-channel receivers' reads ask for
// and their channel records begin with.
namespace ReceiverChannel {

constexpr std::size_t kCount = 4;
constexpr WireField kField{.name = "channel", .label = "Channel", .offset = 0, .minimum = 1, .maximum = kCount};
inline constexpr std::uint8_t kRequestBytes[] = {1};
inline constexpr WireField kRequestFields[] = {kField};
inline constexpr WireFrameBytes kRequest{.initial = kRequestBytes, .fields = kRequestFields};

constexpr bool IsValid(std::uint32_t channel) { return channel >= 1 && channel <= kCount; }

}  // namespace ReceiverChannel
