/*
 * Holds the per-parameter NIT read and write forms and runs the read. Once started,
 * NitReadSequence takes each 0x2F reply segment, copies it into the caller's buffer at its slot,
 * and then either asks for the next segment or ends the read. Start must be called when the
 * request goes out, because OnReply ignores replies while the sequence is inactive. An
 * out-of-range or oversized segment ends the read without completing it. The buffer belongs to the
 * caller and is only referenced.
 */
#include "pages/mux/NitExchangeForms.h"

#include <algorithm>
#include <iterator>

#include "psi/NitBuffer.h"

namespace NitExchangeForms {
namespace {

constexpr const char* kSingle[] = {"Channel A"};
constexpr const char* kTwo[] = {"Channel A", "Channel B"};
constexpr const char* kFour[] = {"Channel A", "Channel B", "Channel C", "Channel D"};
using C = NitChannelChoice;
#define NIT_CHANNELS(list) list, std::size(list)

// Columns are parameter, channel choice, Get byte, reply channel, set prefix, segment limit,
// channel names with their count, and list shown.
constexpr NitExchangeForm kForms[] = {
    {0, C::kNone, 0, false, false, 4, NIT_CHANNELS(kSingle), false},
    {1, C::kButtons, 1, true, true, 4, NIT_CHANNELS(kTwo), false},
    {4, C::kNone, 2, true, false, 4, NIT_CHANNELS(kSingle), false},
    {5, C::kList, 0, true, true, 4, NIT_CHANNELS(kFour), true},
    {19, C::kList, 0, true, true, 4, NIT_CHANNELS(kSingle), false},
    {39, C::kList, 0, true, true, 4, NIT_CHANNELS(kTwo), true},
    {102, C::kList, 0, true, true, 2, NIT_CHANNELS(kFour), false},
};
#undef NIT_CHANNELS

}  // namespace

const NitExchangeForm* Find(int parameter) {
  for (const auto& form : kForms)
    if (form.parameter == parameter) return &form;
  return nullptr;
}

std::span<const NitExchangeForm> All() { return kForms; }

}  // namespace NitExchangeForms

void NitReadSequence::Start(std::uint8_t channel) {
  // Zeroing the buffer first means slots whose segments never arrive read back as zeros.
  buffer_.assign(kNitBufferSize, 0);
  channel_ = channel;
  active_ = true;
}

PsiStep NitReadSequence::OnReply(std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                 std::span<const std::uint8_t> payload, bool untagged) {
  PsiStep step;
  if (!active_) return step;
  step.handled = true;
  // An untagged reply is read without a channel byte even when its form says replies carry one.
  const bool tagged = form_->replyChannel && !untagged;
  const std::size_t head = tagged ? 1 : 0;
  const unsigned s = segmentNumber, c = segmentCount;
  // With a segment limit of 2, segment 3 of 3 is out of range and ends the read.
  const bool inRange = s >= 1 && s <= c && s <= form_->segmentLimit;
  // A tagged reply made of only its channel byte has length 0.
  const std::size_t length = payload.size() > head ? payload.size() - head : 0;
  if (!inRange || length > kNitSlot) {
    step.diagnostics.push_back("NIT segment " + std::to_string(s) + " of " + std::to_string(c) + " ignored");
    active_ = false;
    step.finished = true;
    return step;
  }
  if (tagged && !payload.empty()) replyChannel_ = payload[0];
  // Example: with limit 4, segment 3 lands at 2048; with limit 2, segment 2 lands at 1024 and
  // segment 1 at 0.
  const std::size_t offset = form_->segmentLimit == 2 ? (s == 2 ? kNitSlot : 0) : (s - 1) * kNitSlot;
  const auto body = payload.subspan(std::min(head, payload.size()));  // an empty tagged reply has no channel byte
  std::copy(body.begin(), body.end(), buffer_.begin() + std::ptrdiff_t(offset));
  if (s < c) {
    // The next request asks for segment s + 1 of c, carrying the reply channel when tagged and 1
    // otherwise.
    step.send = PsiFrame{NitExchangeForms::kGet, std::uint8_t(s + 1), std::uint8_t(c),
                         {tagged ? replyChannel_ : std::uint8_t(1)}};
    return step;
  }
  active_ = false;
  // Completed is set only here, when the last segment has arrived; finished is also set on the
  // ignored-segment path.
  step.finished = step.completed = true;
  return step;
}
