/*
 * Packs and unpacks the fixed byte payloads of the analyse (0x20), select and remove (0x22) and
 * edit (0x23) exchanges as stateless free functions. Requests are plain byte arrays, and replies
 * are read by position; a payload too short to read yields nothing.
 */
#include "pages/mux/MuxipExchange.h"

#include "wire/WireRecord.h"

namespace MuxipExchange {

std::array<std::uint8_t, kAnalyseRequestSize> AnalyseRequest(std::uint8_t input, bool pidRemap) {
  return {input, 0, std::uint8_t(pidRemap ? 1 : 0)};
}

std::optional<AnalyseReply> ParseAnalyse(std::span<const std::uint8_t> payload) {
  if (payload.size() < kAnalyseReplySize) return std::nullopt;
  // Byte 0 echoes the input and byte 3 carries the state; bytes 1 and 2 are not read.
  return AnalyseReply{payload[0], payload[3]};
}

std::array<std::uint8_t, kSelectRequestSize> SelectRequest(std::uint8_t input, std::uint8_t program, unsigned output,
                                                           bool pidRemap) {
  // Only the low two bits of output count, so output 0 gives mask 0x01 and output 2 gives 0x04.
  return {input, program, std::uint8_t(1u << (output & 3u)), std::uint8_t(pidRemap ? 1 : 0)};
}

std::array<std::uint8_t, kRemoveRequestSize> RemoveRequest(std::uint8_t input, std::uint8_t program) {
  return {input, program, 0};
}

std::optional<SelectReply> ParseSelect(std::span<const std::uint8_t> payload) {
  if (payload.size() < 3) return std::nullopt;
  // The mask is cut to outputs A-D, so other bits in the reply byte never reach the caller.
  return SelectReply{payload[0], payload[1], std::uint8_t(payload[2] & kOutputBits)};
}

std::uint32_t WithOutputs(std::uint32_t outputsField, std::uint8_t mask) {
  // Example: a field of 0x93 with mask 0x05 keeps 0x90 and becomes 0x95.
  return (outputsField & ~std::uint32_t(kOutputBits)) | (mask & kOutputBits);
}

std::vector<std::uint8_t> EditRequest(std::uint8_t input, std::uint8_t program, const WireRecord& record) {
  std::vector<std::uint8_t> payload = {input, program, 0};
  // The whole record follows the three-byte head.
  const auto bytes = record.Encode();
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  return payload;
}

bool IsEditReplyFor(std::span<const std::uint8_t> payload, int input, int program) {
  // Both values are promoted to int before the comparison, so an input or program above 255 never
  // matches.
  return payload.size() >= 2 && payload[0] == input && payload[1] == program;
}

std::string AnalyseRefusal(int input, std::uint8_t state) {
  const std::string channel = "Channel " + std::to_string(input + 1);
  if (state == kNoStream) return channel + ": there is no stream!";
  if (state == kUnlocked) return channel + ": Un-Lock!";
  // Any other state means the analysis went on, so there is no message.
  return {};
}

}  // namespace MuxipExchange
