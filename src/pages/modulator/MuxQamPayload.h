/*
 * Declares the command bytes, the 93-byte size and the page's own fields of the multiplexer-QAM
 * payload, all placed after the 23-byte modulator block. The two identifiers are shown in hex; the
 * IP insert port has no format set.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Payload of the multiplexer-QAM modulator page (read 0x33, write 0x34).
namespace MuxQamPayload {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kSize = 93;

constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 23, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 25, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kIpInsertPort{.name = "ipInsertPort", .label = "IP Insert", .offset = 27, .width = 2};
// Starting at offset 29 with a width of 64, this field ends exactly at kSize, 93.
constexpr WireField kReserved29{.name = "reserved29", .label = "Reserved", .offset = 29, .width = 64,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

const WireLayout& Layout();

}  // namespace MuxQamPayload
