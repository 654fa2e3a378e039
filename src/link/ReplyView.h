#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkFrame.h"

enum class ByteOrder { kLittle, kBig };

// A received frame as pages see it. The payload is bounded by the smaller of
// the header's length field and the bytes actually received, and no accessor
// reads beyond it: a read that does not fit yields nothing.
class ReplyView {
 public:
  ReplyView() = default;
  // `frame` holds the accepted frame (header at 0, payload at 7, CRC already
  // stripped); `length` is the accepted length.
  ReplyView(const std::uint8_t* frame, std::size_t length);

  bool valid() const { return valid_; }
  const LinkFrameHeader& header() const { return header_; }
  std::uint16_t typeCode() const { return header_.typeCode; }
  std::uint8_t command() const { return header_.command; }
  std::uint8_t segmentNumber() const { return header_.segmentNumber; }
  std::uint8_t segmentCount() const { return header_.segmentCount; }
  // What the header claims; may exceed what arrived.
  std::uint16_t declaredLength() const { return header_.payloadLength; }

  std::span<const std::uint8_t> payload() const { return payload_; }
  std::size_t size() const { return payload_.size(); }
  bool fits(std::size_t offset, std::size_t width) const {
    return offset <= payload_.size() && width <= payload_.size() - offset;
  }
  bool hasAtLeast(std::size_t length) const { return payload_.size() >= length; }

  std::optional<std::uint8_t> u8(std::size_t offset) const;
  std::optional<std::uint16_t> u16(std::size_t offset, ByteOrder order = ByteOrder::kLittle) const;
  std::optional<std::uint32_t> u32(std::size_t offset, ByteOrder order = ByteOrder::kLittle) const;
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t offset, std::size_t width) const;
  // Copies `width` bytes; false (and `out` untouched) when they do not fit.
  bool copyTo(std::size_t offset, std::size_t width, std::uint8_t* out) const;

 private:
  bool valid_ = false;
  LinkFrameHeader header_{};
  std::span<const std::uint8_t> payload_{};
};

// Sequential reader over a bounded byte span. Once a read does not fit, the
// reader is failed for good and every later read yields zero, so a layout can be
// read straight through and checked once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t u8();
  std::uint16_t u16(ByteOrder order = ByteOrder::kLittle);
  std::uint32_t u32(ByteOrder order = ByteOrder::kLittle);
  std::span<const std::uint8_t> take(std::size_t width);
  void skip(std::size_t width) { take(width); }
  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  bool need(std::size_t width);
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

std::uint16_t LoadU16(const std::uint8_t* p, ByteOrder order);
std::uint32_t LoadU32(const std::uint8_t* p, ByteOrder order);
void StoreU16(std::uint8_t* p, std::uint16_t v, ByteOrder order);
void StoreU32(std::uint8_t* p, std::uint32_t v, ByteOrder order);

// "0a1b..." lower-case hexadecimal, two digits per byte.
std::string ToHex(std::span<const std::uint8_t> bytes);
// Parses hexadecimal text (white space and ':' ignored); nothing on odd length or a bad digit.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text);
