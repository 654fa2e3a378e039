/*
 * Splits a 0x21 reply into its three head bytes and the program record, which it decodes with the
 * SAS multiplex program layout, and builds the matching request.
 */
#include "pages/mux/MuxipProgramReply.h"

#include "pages/scrambler/SasMuxProgramRecord.h"

namespace MuxipProgramReply {

std::optional<Reply> Parse(std::span<const std::uint8_t> payload) {
  if (payload.size() < kSize) return std::nullopt;
  auto record = WireRecord::Decode(SasMuxProgramRecord::Layout(), payload.subspan(kHeadSize, SasMuxProgramRecord::kSize));
  if (!record) return std::nullopt;
  // Byte 2 is the input's program count and is capped at 128; a count of 200 is kept as 128.
  const std::size_t count = payload[2] < kMaxPrograms ? payload[2] : kMaxPrograms;
  return Reply{payload[0], payload[1], count, *record};
}

std::array<std::uint8_t, 3> Request(std::uint8_t input, std::uint8_t program) { return {input, program, 0}; }

}  // namespace MuxipProgramReply
