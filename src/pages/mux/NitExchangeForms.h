#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/mux/PsiExchangeStep.h"

// How a NIT editor variant (its page parameter) reads (0x2F) and writes
// (0x30) the NIT.
enum class NitChannelChoice {
  kNone,     // a fixed Get byte
  kButtons,  // "Get A Channel"/"Get B Channel", "Send to A"/"Send to B": bytes 1 and 2
  kList,     // "Channel:" list (hidden for one entry): the list index
};

struct NitExchangeForm {
  int parameter;
  NitChannelChoice choice;
  std::uint8_t getByte;        // the Get payload when there is no choice
  bool replyChannel;           // 0x2F replies carry the channel before the NIT
  bool setPrefix;              // 0x30 requests carry the channel before the NIT
  unsigned segmentLimit;       // highest segment number taken
  const char* const* channels;
  std::size_t channelCount;
  bool listShown;
};

namespace NitExchangeForms {

inline constexpr std::uint8_t kGet = 0x2F;
inline constexpr std::uint8_t kSet = 0x30;
inline constexpr int kWaitMs = 15000;
// The switch of the 4/8/16-channel gateway: a reply without channel byte.
inline constexpr std::uint16_t kUntaggedReplyType = 0x4208;

const NitExchangeForm* Find(int parameter);
std::span<const NitExchangeForm> All();

}  // namespace NitExchangeForms

// Reads the NIT into the editor's buffer, segment by segment: segment s
// goes to (s - 1) x 1024 (the variant with two segments puts segment 2 at
// 1024 and any other at 0). Segments above 1024 bytes, outside 1..count or
// beyond the variant's limit are ignored and the read ends.
class NitReadSequence {
 public:
  NitReadSequence(const NitExchangeForm& form, std::vector<std::uint8_t>& buffer) : form_(&form), buffer_(buffer) {}

  void SetForm(const NitExchangeForm& form) { form_ = &form; }
  // The 0x2F request with `channel` as its payload byte.
  static PsiFrame Request(std::uint8_t channel) { return PsiFrame{NitExchangeForms::kGet, 1, 1, {channel}}; }
  // The request went out: clears the buffer and waits for the segments.
  void Start(std::uint8_t channel);
  // `untagged`: this reply has no channel byte (0x4208 answering as variant 0).
  PsiStep OnReply(std::uint8_t segmentNumber, std::uint8_t segmentCount, std::span<const std::uint8_t> payload,
                  bool untagged = false);
  void Abandon() { active_ = false; }
  bool active() const { return active_; }
  // The channel byte of the last tagged reply.
  std::uint8_t replyChannel() const { return replyChannel_; }

 private:
  const NitExchangeForm* form_;
  std::vector<std::uint8_t>& buffer_;
  bool active_ = false;
  std::uint8_t channel_ = 0;
  std::uint8_t replyChannel_ = 0;
};
