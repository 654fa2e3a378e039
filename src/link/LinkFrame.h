#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One UDP datagram between the system and a device: a 7-byte big-endian
// header, the payload and a CRC-32/MPEG-2 trailer.
namespace LinkFrame {
constexpr std::size_t kHeaderSize = 7;
constexpr std::size_t kCrcSize = 4;
constexpr std::size_t kOverhead = kHeaderSize + kCrcSize;  // 11
constexpr std::uint16_t kCrcExemptTypeCode = 0x3101;       // ASI scrambler: may send without CRC

constexpr std::size_t kTypeCodeOffset = 0;
constexpr std::size_t kSegmentNumberOffset = 2;
constexpr std::size_t kSegmentCountOffset = 3;
constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kLengthOffset = 5;

// Codes the link engine handles itself; every other code belongs to a page.
enum Command : std::uint8_t {
  kPoll = 1,
  kVersion = 2,
  kConfigOperation = 3,
  kDeviceRestart = 4,
  kTransferExport = 23,
  kTransferErase = 24,
  kTransferImport = 25,
  kUncheckedTableRead = 33,
};

// Bit 7 of the segment number of a poll reply: the device has just saved its configuration.
constexpr std::uint8_t kSavedConfigFlag = 0x80;
}  // namespace LinkFrame

struct LinkFrameHeader {
  std::uint16_t typeCode = 0;
  std::uint8_t segmentNumber = 1;
  std::uint8_t segmentCount = 1;
  std::uint8_t command = 0;
  std::uint16_t payloadLength = 0;
};

// Writes header, payload (when given and N != 0) and CRC into `out`, which must
// hold N + 11 bytes; returns the frame length N + 11.
std::size_t BuildLinkFrame(std::uint16_t typeCode, std::uint8_t command, std::uint8_t segmentNumber,
                           std::uint8_t segmentCount, const std::uint8_t* payload,
                           std::uint16_t payloadLength, std::uint8_t* out);

// Convenience form that sizes the buffer itself.
std::vector<std::uint8_t> BuildLinkFrame(std::uint16_t typeCode, std::uint8_t command,
                                         std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                         const std::uint8_t* payload, std::uint16_t payloadLength);

// Acceptance rule for a received datagram. Returns the frame length the rest of
// the system sees (CRC stripped, or the whole datagram for the CRC-exempt type),
// or nothing when the datagram is to be dropped silently. A CRC is looked for
// only in a datagram of at least 11 bytes (header and CRC), so an accepted
// frame always holds its 7-byte header.
std::optional<std::size_t> AcceptReceivedDatagram(const std::uint8_t* datagram, std::size_t length);

// Reads the 7-byte header; the caller guarantees at least 7 bytes.
LinkFrameHeader ReadLinkFrameHeader(const std::uint8_t* frame);
