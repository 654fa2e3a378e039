/*
 * Gives bounds-checked access to a received frame's payload and to any byte span, plus the
 * byte-order helpers both use. ReplyView parses the header once in its constructor and keeps a
 * span into the caller's buffer, so that buffer must outlive the view. Every offset read goes
 * through fits() and yields nullopt rather than reading past the payload. ByteReader walks a span
 * front to back and turns the first short read into a lasting failure. ToHex and FromHex convert
 * bytes to and from text.
 */
#include "link/ReplyView.h"

#include <algorithm>
#include <cstring>

// Example: the bytes 0x12 0x34 read as 0x1234 big-endian and as 0x3412 little-endian.
std::uint16_t LoadU16(const std::uint8_t* p, ByteOrder order) {
  return order == ByteOrder::kBig ? std::uint16_t((p[0] << 8) | p[1]) : std::uint16_t((p[1] << 8) | p[0]);
}

std::uint32_t LoadU32(const std::uint8_t* p, ByteOrder order) {
  if (order == ByteOrder::kBig)
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

void StoreU16(std::uint8_t* p, std::uint16_t v, ByteOrder order) {
  if (order == ByteOrder::kBig) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
  } else {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
  }
}

void StoreU32(std::uint8_t* p, std::uint32_t v, ByteOrder order) {
  for (int i = 0; i < 4; ++i) {
    // Big-endian writes the top byte first (shifts 24, 16, 8, 0); little-endian writes the lowest
    // byte first (shifts 0, 8, 16, 24).
    const int shift = order == ByteOrder::kBig ? 24 - 8 * i : 8 * i;
    p[i] = std::uint8_t(v >> shift);
  }
}

ReplyView::ReplyView(const std::uint8_t* frame, std::size_t length) {
  // A null or header-short frame leaves the view invalid with an empty payload, so every accessor
  // then yields nothing.
  if (frame == nullptr || length < LinkFrame::kHeaderSize) return;
  valid_ = true;
  header_ = ReadLinkFrameHeader(frame);
  const std::size_t received = length - LinkFrame::kHeaderSize;
  // Example: a length of 20 leaves 13 received payload bytes. A header declaring 20 still yields a
  // 13-byte payload, and one declaring 5 yields a 5-byte payload.
  payload_ = {frame + LinkFrame::kHeaderSize, std::min<std::size_t>(header_.payloadLength, received)};
}

std::optional<std::uint8_t> ReplyView::u8(std::size_t offset) const {
  if (!fits(offset, 1)) return std::nullopt;
  return payload_[offset];
}

std::optional<std::uint16_t> ReplyView::u16(std::size_t offset, ByteOrder order) const {
  if (!fits(offset, 2)) return std::nullopt;
  return LoadU16(payload_.data() + offset, order);
}

std::optional<std::uint32_t> ReplyView::u32(std::size_t offset, ByteOrder order) const {
  if (!fits(offset, 4)) return std::nullopt;
  return LoadU32(payload_.data() + offset, order);
}

std::optional<std::span<const std::uint8_t>> ReplyView::bytes(std::size_t offset, std::size_t width) const {
  if (!fits(offset, width)) return std::nullopt;
  return payload_.subspan(offset, width);
}

bool ReplyView::copyTo(std::size_t offset, std::size_t width, std::uint8_t* out) const {
  if (!fits(offset, width)) return false;
  // With width 0 nothing is copied, so `out` is never touched in that case.
  if (width != 0) std::memcpy(out, payload_.data() + offset, width);
  return true;
}

bool ByteReader::need(std::size_t width) {
  // pos_ never exceeds the span's size, so size - pos_ cannot wrap. Once ok_ is false, every later
  // read fails even if it would fit, and pos_ stays where the first failure left it.
  if (ok_ && width <= bytes_.size() - pos_) return true;
  ok_ = false;
  return false;
}

std::uint8_t ByteReader::u8() {
  if (!need(1)) return 0;
  return bytes_[pos_++];
}

std::uint16_t ByteReader::u16(ByteOrder order) {
  if (!need(2)) return 0;
  const auto v = LoadU16(bytes_.data() + pos_, order);
  pos_ += 2;
  return v;
}

std::uint32_t ByteReader::u32(ByteOrder order) {
  if (!need(4)) return 0;
  const auto v = LoadU32(bytes_.data() + pos_, order);
  pos_ += 4;
  return v;
}

std::span<const std::uint8_t> ByteReader::take(std::size_t width) {
  if (!need(width)) return {};
  auto s = bytes_.subspan(pos_, width);
  pos_ += width;
  return s;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
  std::vector<std::uint8_t> out;
  // -1 while no high digit is waiting. Separators may fall between the two digits of a byte, so "0
  // a" parses as 0x0a.
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c == ' ' || c == ':' || c == '\t' || c == '\n') continue;
    else return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(std::uint8_t(high * 16 + v));
      high = -1;
    }
  }
  // A lone trailing digit fails the whole parse. Empty text, or text of separators only, gives an
  // empty vector rather than nothing.
  if (high >= 0) return std::nullopt;
  return out;
}
