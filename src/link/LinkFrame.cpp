/*
 * Builds outgoing link frames and checks incoming ones: a 7-byte big-endian header (type code,
 * segment number, segment count, command, payload length), then the payload, then a CRC appended
 * by AppendCrc32. The pointer form writes into caller memory, and the vector form sizes the buffer
 * and calls it. A received datagram goes through AcceptReceivedDatagram before
 * ReadLinkFrameHeader, which needs the 7 header bytes that acceptance ensures.
 */
#include "link/LinkFrame.h"

#include <cstring>

#include "link/Crc32Mpeg2.h"

std::size_t BuildLinkFrame(std::uint16_t typeCode, std::uint8_t command, std::uint8_t segmentNumber,
                           std::uint8_t segmentCount, const std::uint8_t* payload,
                           std::uint16_t payloadLength, std::uint8_t* out) {
  out[0] = std::uint8_t(typeCode >> 8);
  out[1] = std::uint8_t(typeCode);
  out[2] = segmentNumber;
  out[3] = segmentCount;
  out[4] = command;
  out[5] = std::uint8_t(payloadLength >> 8);
  out[6] = std::uint8_t(payloadLength);
  // With a null payload and a nonzero length, the payload bytes in `out` are left as they were.
  if (payloadLength != 0 && payload != nullptr)
    std::memcpy(out + LinkFrame::kHeaderSize, payload, payloadLength);
  // The CRC covers header and payload, so a 7-byte payload gives a returned length of 18.
  return AppendCrc32(out, LinkFrame::kHeaderSize + payloadLength);
}

std::vector<std::uint8_t> BuildLinkFrame(std::uint16_t typeCode, std::uint8_t command,
                                         std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                         const std::uint8_t* payload, std::uint16_t payloadLength) {
  // Widening before the addition keeps a 65535-byte payload at 65546 bytes rather than letting the
  // sum wrap.
  std::vector<std::uint8_t> frame(std::size_t(payloadLength) + LinkFrame::kOverhead);
  BuildLinkFrame(typeCode, command, segmentNumber, segmentCount, payload, payloadLength, frame.data());
  return frame;
}

std::optional<std::size_t> AcceptReceivedDatagram(const std::uint8_t* datagram, std::size_t length) {
  if (length < LinkFrame::kHeaderSize) return std::nullopt;
  // A frame that carries a CRC holds its whole header before it: 7 to 10
  // bytes whose tail happens to be the CRC of the rest are no frame.
  if (length >= LinkFrame::kOverhead) {
    // For a 20-byte datagram, bytes 0..15 are checked against the big-endian CRC in bytes 16..19.
    const std::size_t body = length - LinkFrame::kCrcSize;
    const std::uint32_t carried = (std::uint32_t(datagram[body]) << 24) |
                                  (std::uint32_t(datagram[body + 1]) << 16) |
                                  (std::uint32_t(datagram[body + 2]) << 8) | datagram[body + 3];
    if (Crc32Mpeg2(datagram, body) == carried) return body;
  }
  const std::uint16_t typeCode = std::uint16_t((datagram[0] << 8) | datagram[1]);
  // A failed CRC, or a 7 to 10 byte datagram, is kept whole only for the exempt type, so any CRC
  // bytes stay in the frame.
  if (typeCode == LinkFrame::kCrcExemptTypeCode) return length;
  return std::nullopt;
}

LinkFrameHeader ReadLinkFrameHeader(const std::uint8_t* frame) {
  LinkFrameHeader h;
  h.typeCode = std::uint16_t((frame[0] << 8) | frame[1]);
  h.segmentNumber = frame[2];
  h.segmentCount = frame[3];
  h.command = frame[4];
  h.payloadLength = std::uint16_t((frame[5] << 8) | frame[6]);
  return h;
}
