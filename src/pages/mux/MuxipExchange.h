#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class WireRecord;

// The requests and replies of the multi-input multiplex page beside the
// program read (MuxipProgramReply) and the CA block (MuxipCaReply):
// analyse an input, select a program into outputs A-D or remove it from
// all, write its edited record. The page and the command line both use it.
namespace MuxipExchange {

constexpr std::uint8_t kAnalyseCommand = 0x20;
constexpr std::uint8_t kSelectCommand = 0x22;
constexpr std::uint8_t kEditCommand = 0x23;
constexpr std::uint8_t kOutputBits = 0x0F;  // outputs A-D in the record's byte 0
constexpr std::size_t kOutputs = 4;
constexpr std::size_t kMaxInputs = 64;

// 0x20 [input, 0, PID remap] -> [input, ., ., state]: 0 no stream, 255
// unlocked, else the input was analysed.
constexpr std::size_t kAnalyseRequestSize = 3;
constexpr std::size_t kAnalyseReplySize = 4;
constexpr std::uint8_t kNoStream = 0;
constexpr std::uint8_t kUnlocked = 255;
std::array<std::uint8_t, kAnalyseRequestSize> AnalyseRequest(std::uint8_t input, bool pidRemap);
struct AnalyseReply {
  std::uint8_t input = 0;
  std::uint8_t state = 0;
};
std::optional<AnalyseReply> ParseAnalyse(std::span<const std::uint8_t> payload);

// 0x22 [input, program, 1 shl output, PID remap] selects; [input, program,
// 0] removes from every output. Reply: input, program, the new mask.
constexpr std::size_t kSelectRequestSize = 4;
constexpr std::size_t kRemoveRequestSize = 3;
std::array<std::uint8_t, kSelectRequestSize> SelectRequest(std::uint8_t input, std::uint8_t program, unsigned output,
                                                           bool pidRemap);
std::array<std::uint8_t, kRemoveRequestSize> RemoveRequest(std::uint8_t input, std::uint8_t program);
struct SelectReply {
  std::uint8_t input = 0;
  std::uint8_t program = 0;
  std::uint8_t mask = 0;  // outputs A-D only
};
std::optional<SelectReply> ParseSelect(std::span<const std::uint8_t> payload);
// The record's byte 0 with outputs A-D as the mask says; the scrambled bit
// and the rest stay as read.
std::uint32_t WithOutputs(std::uint32_t outputsField, std::uint8_t mask);

// 0x23 [input, program, 0, record] -> [input, program].
std::vector<std::uint8_t> EditRequest(std::uint8_t input, std::uint8_t program, const WireRecord& record);
bool IsEditReplyFor(std::span<const std::uint8_t> payload, int input, int program);

// "Channel %d: there is no stream!" / "Channel %d: Un-Lock!" for a state
// that ends an analysis (input from 0); empty for one that does not.
std::string AnalyseRefusal(int input, std::uint8_t state);

}  // namespace MuxipExchange
