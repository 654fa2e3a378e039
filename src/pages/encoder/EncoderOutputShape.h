#pragma once
#include <cstdint>
#include <span>

#include "wire/WireLayout.h"
#include "wire/WireRecord.h"

// Which layout, channel count and modulation standard an encoder output page
// takes from a parameter reply (0x33), by its variant (the page parameter).
struct EncoderOutputShape {
  const WireLayout* layout = nullptr;  // null: the reply is not read
  int channels = 4;
  int standard = -1;  // -1: the layout carries no modulator
  // A variant-85 unit that answered in the 12-channel form.
  bool becomesDualRf12 = false;
};

namespace EncoderOutputVariants {
constexpr int kDefault = 2;
constexpr int kSingleRf4 = 24;
constexpr int kMagnum4 = 80;
constexpr int kMagnum8 = 81;
constexpr int kByHeader = 82;
constexpr int kSingleRf8 = 85;
constexpr int kSixteen = 87;
constexpr int kDualRf12 = 88;
constexpr int kDualRf8 = 89;
}  // namespace EncoderOutputVariants

// The shape a page of `variant` shows before any reply.
EncoderOutputShape InitialEncoderOutputShape(int variant);

// The shape of a parameter reply. `current` is what the page shows now:
// counts the reply gives that the page cannot show (87, 88: other than 4, 8,
// 12 and 16) keep the current layout, a variant-85 standard other than DVB-T
// or DVB-C keeps the current standard.
EncoderOutputShape EncoderOutputShapeForReply(int variant, std::span<const std::uint8_t> payload,
                                              std::uint8_t headerByte2, std::uint8_t headerByte3,
                                              const EncoderOutputShape& current);

// The record a single-RF page writes after the operator switched the
// standard: the output block and its neighbours as read, the standard's
// modulator block as last read in that form (or zeros).
WireRecord SingleRfRecordForStandard(const WireRecord& lastRead, int standard, const WireRecord* lastOfThatForm);

// The status layout of a variant.
const WireLayout& EncoderStatusLayout(int variant);
