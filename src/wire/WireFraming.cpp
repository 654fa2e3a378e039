/*
 * Decides whether a reply payload belongs to a layout and where its record sits, and reads write
 * acknowledgements and read requests. CheckReplyFit is the gate: RecordBytesOfReply returns
 * nothing unless it says kFits. ReplyFitText turns each outcome into an operator message.
 */
#include "wire/WireFraming.h"

#include <algorithm>

#include "wire/WireFrameRecord.h"

ReplyFit CheckReplyFit(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  // Length comes first: MinimumReplyLength covers every guard offset, so the guard loop never
  // reads past the payload.
  if (payload.size() < layout.MinimumReplyLength()) return ReplyFit::kShort;
  for (const auto& g : layout.replyGuards)
    if ((payload[g.offset] & g.mask) != (g.value & g.mask)) return ReplyFit::kGuard;
  return ReplyFit::kFits;
}

ReplyFit CheckReplyFit(const WireLayout& layout, const ReplyView& reply) {
  // A layout segment of 0 accepts any segment; otherwise the segment is checked before length and
  // guards.
  if (layout.replySegment != 0 && reply.segmentNumber() != layout.replySegment) return ReplyFit::kSegment;
  return CheckReplyFit(layout, reply.payload());
}

std::string ReplyFitText(ReplyFit fit, const WireLayout& layout, std::size_t payloadSize) {
  const std::string name(layout.name);
  switch (fit) {
    case ReplyFit::kFits:
      return "the reply fits " + name;
    case ReplyFit::kShort:
      return "replied with " + std::to_string(payloadSize) + " bytes, fewer than the " +
             std::to_string(layout.MinimumReplyLength()) + " that " + name + " needs; nothing was parsed";
    case ReplyFit::kGuard:
      return "replied with bytes of another shape than " + name + "; nothing was parsed";
    case ReplyFit::kSegment:
      return "replied with another segment than " + name + " is read from; nothing was parsed";
  }
  return name;
}

std::span<const std::uint8_t> RecordBytesOfReply(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  if (CheckReplyFit(layout, payload) != ReplyFit::kFits) return {};
  // The fit check guarantees at least recordOffset + minimumLength bytes, so this subspan stays
  // inside the payload; bytes past the layout's size are dropped.
  const auto body = payload.subspan(layout.recordOffset);
  return body.first(std::min(body.size(), layout.size));
}

bool WriteAccepted(const WireLayout& layout, std::span<const std::uint8_t> replyPayload) {
  const auto& status = layout.writeStatus;
  if (!status.checked) return true;
  // A reply too short to hold the status byte counts as not accepted.
  return status.offset < replyPayload.size() && replyPayload[status.offset] == status.accepted;
}

bool IsReadRequestFor(const WireLayout& layout, std::span<const std::uint8_t> payload) {
  return WireFrameRecord::Matches(layout.request, payload);
}
