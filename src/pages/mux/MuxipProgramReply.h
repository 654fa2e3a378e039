#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "wire/WireRecord.h"

// The multi-input multiplex page's 0x21 reply: input index, program index,
// the input's program count, then the whole 283-byte SasMuxProgramRecord
// (286 bytes). Only a whole record is taken.
namespace MuxipProgramReply {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::size_t kHeadSize = 3;
constexpr std::size_t kSize = 286;
// More programs than this per input are not kept.
constexpr std::size_t kMaxPrograms = 128;

struct Reply {
  std::uint8_t input = 0;
  std::uint8_t program = 0;
  std::size_t count = 0;  // bounded by kMaxPrograms
  WireRecord record;
};

// Nothing for a payload shorter than 286 bytes.
std::optional<Reply> Parse(std::span<const std::uint8_t> payload);
// [input, program, 0]
std::array<std::uint8_t, 3> Request(std::uint8_t input, std::uint8_t program);

}  // namespace MuxipProgramReply
