/*
 * Chooses, per page variant, the layout, channel count and modulation standard used to read
 * encoder output replies, and rebuilds a single-RF record when the standard changes.
 * InitialEncoderOutputShape gives the starting shape. EncoderOutputShapeForReply starts from that
 * shape and refines it from payload or header bytes, falling back to the caller's current shape
 * when a byte is missing or out of range. SingleRfLayoutFor repeats the payload guards on byte 45,
 * so the layout it picks is the one whose guard the byte passes.
 */
#include "pages/encoder/EncoderOutputShape.h"

#include <algorithm>

#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/encoder/EncoderStatus.h"

namespace {

namespace P = EncoderOutputPayload;
namespace V = EncoderOutputVariants;

bool IsShownCount(int count) { return count == 4 || count == 8 || count == 12 || count == 16; }
bool IsStandard(int value) { return value == P::kDvbt || value == P::kDvbc || value == P::kDtmb; }

// The single-RF form a standard byte selects: its guard decides.
const WireLayout& SingleRfLayoutFor(std::uint8_t standard) {
  // 0 and 2 clear every bit except bit 1, so both are terrestrial. Any odd value is cable. A value
  // such as 4 falls through to the plain block.
  if ((standard & 0xFD) == 0) return P::TerrestrialLayout();
  if (standard & 0x01) return P::CableLayout();
  return P::Layout();  // neither: only the output block is read
}

}  // namespace

EncoderOutputShape InitialEncoderOutputShape(int variant) {
  switch (variant) {
    case V::kSingleRf4: return {&P::TerrestrialLayout(), 4, P::kDvbc};
    case V::kMagnum8: return {&P::Layout(), 8};
    case V::kByHeader: return {&P::Layout(), 8};
    case V::kSingleRf8: return {&P::CableLayout(), 8, P::kDvbc};
    case V::kSixteen: return {&P::Layout16(), 16};
    case V::kDualRf12: return {&P::DualRf12Layout(), 12, P::kDtmb};
    case V::kDualRf8: return {&P::DualRf8Layout(), 8, P::kDtmb};
    // Any other variant, including 80 and 2, shows the plain block with four channels and no
    // standard.
    default: return {&P::Layout(), 4};
  }
}

EncoderOutputShape EncoderOutputShapeForReply(int variant, std::span<const std::uint8_t> payload,
                                              std::uint8_t headerByte2, std::uint8_t headerByte3,
                                              const EncoderOutputShape& current) {
  EncoderOutputShape shape = InitialEncoderOutputShape(variant);
  // Indices past the end read as -1, which no count or standard check accepts, so a short reply
  // falls back instead of being read out of range.
  const auto at = [&payload](std::size_t i) -> int { return i < payload.size() ? payload[i] : -1; };
  switch (variant) {
    case V::kByHeader:
      // The count comes from header byte 2: 4 and 12 are taken as given, and anything else shows
      // 8.
      shape.channels = headerByte2 == 4 || headerByte2 == 12 ? headerByte2 : 8;
      break;
    case V::kSingleRf4:
    case V::kSingleRf8: {
      // If variant 85 sees 8 at byte 0, it switches to the dual-RF 12 layout with 8 channels. The
      // standard comes from byte 1 if valid, otherwise DTMB.
      if (variant == V::kSingleRf8 && at(0) == 8) {
        // A 12-channel unit answers in the 88 form; its count is the one it gives.
        shape = {&P::DualRf12Layout(), 8, IsStandard(at(1)) ? at(1) : P::kDtmb, true};
        break;
      }
      const int standard = at(int(P::kStandardOffset));
      // A reply shorter than 46 bytes has no standard byte, so only the output block is read and
      // the shown standard stays.
      if (standard < 0) {
        shape.layout = &P::Layout();
        shape.standard = current.standard;
        break;
      }
      shape.layout = &SingleRfLayoutFor(std::uint8_t(standard));
      // Variant 24 shows whatever byte 45 holds. Variant 85 keeps its current standard unless the
      // byte is 0 or 1: for example, 2 selects the terrestrial layout but leaves the shown
      // standard unchanged.
      if (variant == V::kSingleRf4)
        shape.standard = standard;
      else
        shape.standard = standard == P::kDvbt || standard == P::kDvbc ? standard : current.standard;
      break;
    }
    case V::kSixteen:
      // Counts other than 4, 8, 12 or 16 keep the current count, and the layout stays Layout16.
      shape.channels = IsShownCount(at(0)) ? at(0) : current.channels;
      break;
    case V::kDualRf12:
      shape.channels = IsShownCount(at(0)) ? at(0) : current.channels;
      shape.standard = IsStandard(at(1)) ? at(1) : current.standard;
      break;
    case V::kDualRf8:
      // Any header count other than 4 shows 8 channels. The standard comes from header byte 3.
      shape.channels = headerByte2 == 4 ? 4 : 8;
      shape.standard = IsStandard(headerByte3) ? headerByte3 : current.standard;
      break;
    // Other variants return the initial shape and ignore the reply.
    default:
      break;
  }
  return shape;
}

WireRecord SingleRfRecordForStandard(const WireRecord& lastRead, int standard, const WireRecord* lastOfThatForm) {
  const WireLayout& target = SingleRfLayoutFor(std::uint8_t(standard));
  // If the target form matches the last read, the last record is returned unchanged.
  if (&target == &lastRead.layout()) return lastRead;
  // Otherwise the record starts from the last one read in the target form, if one is given and has
  // that form. Failing that, it starts from a new record of the target layout.
  WireRecord out = lastOfThatForm && &lastOfThatForm->layout() == &target ? *lastOfThatForm : WireRecord(target);
  std::vector<std::uint8_t> bytes(out.bytes().begin(), out.bytes().end());
  // At most the 46-byte head is copied from the last read, so the output block carries over and
  // the modulator block does not.
  const auto head = lastRead.bytes().first(std::min(lastRead.bytes().size(), P::kModulatedHeadSize));
  std::copy(head.begin(), head.end(), bytes.begin());
  bytes[P::kStandardOffset] = std::uint8_t(standard);
  // Decoded as a whole record, so the modulator block is written in full.
  return *WireRecord::Decode(target, bytes);
}

const WireLayout& EncoderStatusLayout(int variant) {
  // Variants 87 and 88 share the 16-channel status layout, and 89 uses the dual-RF one. Every
  // other variant gets the plain status layout.
  if (variant == V::kSixteen || variant == V::kDualRf12) return EncoderStatus::Layout16();
  if (variant == V::kDualRf8) return EncoderStatus::DualRfLayout();
  return EncoderStatus::Layout();
}
