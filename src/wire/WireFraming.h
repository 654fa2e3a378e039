#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "link/ReplyView.h"
#include "wire/WireLayout.h"

// How a reply payload relates to a layout's framing.
enum class ReplyFit : std::uint8_t {
  kFits,     // parse it
  kShort,    // shorter than the record's minimum after its offset (or than a guard)
  kGuard,    // a guard byte holds another value: a reply of another shape
  kSegment,  // another segment than the layout's
};

ReplyFit CheckReplyFit(const WireLayout& layout, std::span<const std::uint8_t> payload);
// The same, and the segment number of the frame.
ReplyFit CheckReplyFit(const WireLayout& layout, const ReplyView& reply);
// For messages: "replied with 12 bytes, fewer than the 17 that X needs".
std::string ReplyFitText(ReplyFit fit, const WireLayout& layout, std::size_t payloadSize);

// The record's bytes inside a reply payload that fits (from `recordOffset`,
// at most the layout's size); empty when it does not fit.
std::span<const std::uint8_t> RecordBytesOfReply(const WireLayout& layout, std::span<const std::uint8_t> payload);

// Whether the reply to a write says the device took it (always, when the
// layout declares no status byte; never, when the status byte is missing).
bool WriteAccepted(const WireLayout& layout, std::span<const std::uint8_t> replyPayload);

// A read request of this layout: an empty payload for a layout without request
// bytes, else the request's size with its fixed bytes as declared.
bool IsReadRequestFor(const WireLayout& layout, std::span<const std::uint8_t> payload);
