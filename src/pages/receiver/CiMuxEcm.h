#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The CAS IDs the multiplexing CI receiver's two slots descramble with
// ("Set ECM", 0x39, 6 bytes): CI-1's and CI-2's CA system id, then two
// reserved bytes sent as zeros. The device does not report them back.
namespace CiMuxEcm {

constexpr std::uint8_t kWriteCommand = 0x39;
constexpr std::size_t kSize = 6;

constexpr WireField kCi1CasId{.name = "ci1CasId", .label = "CI-1 CAS ID", .offset = 0, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kCi2CasId{.name = "ci2CasId", .label = "CI-2 CAS ID", .offset = 2, .width = 2,
                              .format = FieldFormat::kHex};

const WireLayout& Layout();

}  // namespace CiMuxEcm
