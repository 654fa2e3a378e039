/*
 * Builds a classic libpcap capture of synthetic IPv4/UDP packets, either as a file or as
 * standalone byte vectors. Create opens and truncates the file, then writes FileHeader. Each Add
 * checks the payload size, then under the mutex builds one Record and hands it to WriteAll, which
 * loops until every byte is out. A record is a 16-byte record header, a 20-byte IPv4 header, an
 * 8-byte UDP header and the payload. The mutex guards the IP identification counter, the record
 * count and the order of writes, so the bytes of two records from different threads never
 * interleave.
 */
#include "sim/PcapWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// pcap headers are in the writer's byte order (readers tell it by the magic);
// these write little-endian, the network headers inside big-endian.
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Byte i carries bits 8i to 8i+7, so 0xA1B2C3D4 goes out as D4 C3 B2 A1.
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void PutBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // High half first, then low half: 0x7F000001 goes out as 7F 00 01 after 00, that is 7F 00 00 01.
  PutBe16(out, std::uint16_t(v >> 16));
  PutBe16(out, std::uint16_t(v));
}

// The Internet checksum's running sum of big-endian 16-bit words.
std::uint32_t SumWords(std::span<const std::uint8_t> bytes, std::uint32_t sum = 0) {
  std::size_t i = 0;
  // The first byte of each pair is the high byte. The sum stays in 32 bits and its carries are
  // folded later, so nothing is lost here.
  for (; i + 1 < bytes.size(); i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
  // An odd trailing byte counts as a word with a zero low byte.
  if (i < bytes.size()) sum += std::uint32_t(bytes[i] << 8);
  return sum;
}

// Carries above bit 15 are added back in until none remain, then the one's complement is returned.
// For example 0x1FFFE folds to 0xFFFF, which complements to 0.
std::uint16_t FoldChecksum(std::uint32_t sum) {
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return std::uint16_t(~sum);
}

constexpr std::size_t kIpHeaderSize = 20;
constexpr std::size_t kUdpHeaderSize = 8;
constexpr std::size_t kRecordHeaderSize = 16;

}  // namespace

std::unique_ptr<PcapWriter> PcapWriter::Create(const std::string& path, std::string* error) {
  // O_TRUNC empties an existing file. The process umask applies to mode 0644.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<PcapWriter> writer(new PcapWriter(fd));
  // On failure the writer is destroyed when null is returned, which closes the descriptor.
  if (!writer->WriteAll(FileHeader())) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return writer;
}

PcapWriter::~PcapWriter() { close(fd_); }

std::vector<std::uint8_t> PcapWriter::FileHeader() {
  std::vector<std::uint8_t> out;
  // Readers tell the byte order from how this magic reads back.
  PutLe32(out, 0xA1B2C3D4);  // microsecond time stamps
  PutLe16(out, 2);           // version 2.4
  PutLe16(out, 4);
  PutLe32(out, 0);           // time zone offset
  PutLe32(out, 0);           // time stamp accuracy
  // 65535 is the largest IPv4 total length, so captured and on-wire lengths are always equal.
  PutLe32(out, 65535);       // snapshot length: every datagram whole
  PutLe32(out, kLinkTypeRaw);
  return out;
}

std::vector<std::uint8_t> PcapWriter::Record(Endpoint from, Endpoint to, std::span<const std::uint8_t> payload,
                                             Clock::time_point when, std::uint16_t ipId) {
  // Add keeps the payload within kMaxUdpPayload, so both lengths fit 16 bits. A 100-byte payload
  // gives udpLength 108 and ipLength 128.
  const std::uint16_t udpLength = std::uint16_t(kUdpHeaderSize + payload.size());
  const std::uint16_t ipLength = std::uint16_t(kIpHeaderSize + udpLength);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();

  std::vector<std::uint8_t> out;
  out.reserve(kRecordHeaderSize + ipLength);
  // The microsecond count is split into seconds and a fraction. 1500000 µs gives 1 s and 500000
  // µs.
  PutLe32(out, std::uint32_t(micros / 1000000));
  PutLe32(out, std::uint32_t(micros % 1000000));
  PutLe32(out, ipLength);  // captured
  PutLe32(out, ipLength);  // on the wire

  // The offset of the IPv4 header, just after the record header. Both checksums and their patches
  // use it.
  const std::size_t ip = out.size();
  out.push_back(0x45);  // IPv4, five-word header
  out.push_back(0);
  PutBe16(out, ipLength);
  PutBe16(out, ipId);
  PutBe16(out, 0x4000);  // don't fragment
  out.push_back(64);     // TTL
  out.push_back(17);     // UDP
  PutBe16(out, 0);       // checksum, filled in below
  PutBe32(out, from.address);
  PutBe32(out, to.address);
  // The sum covers exactly the 20 header bytes, with the checksum field still zero.
  const std::uint16_t ipChecksum = FoldChecksum(SumWords(std::span(out).subspan(ip, kIpHeaderSize)));
  out[ip + 10] = std::uint8_t(ipChecksum >> 8);
  out[ip + 11] = std::uint8_t(ipChecksum);

  const std::size_t udp = out.size();
  PutBe16(out, from.port);
  PutBe16(out, to.port);
  PutBe16(out, udpLength);
  // The UDP checksum stays zero while the sum is taken, like the IP one.
  PutBe16(out, 0);
  out.insert(out.end(), payload.begin(), payload.end());
  // Over the pseudo-header (addresses, protocol, length), the UDP header and the data.
  std::uint32_t sum = SumWords(std::span(out).subspan(ip + 12, 8));
  // Adds the pseudo-header's zero-and-protocol word (17) and the UDP length. The two address words
  // came from bytes 12 to 19 of the IP header just above.
  sum += 17 + udpLength;
  // The running sum continues from the UDP header through the end of the payload.
  std::uint16_t udpChecksum = FoldChecksum(SumWords(std::span(out).subspan(udp), sum));
  if (udpChecksum == 0) udpChecksum = 0xFFFF;  // 0 would mean "no checksum"
  out[udp + 6] = std::uint8_t(udpChecksum >> 8);
  out[udp + 7] = std::uint8_t(udpChecksum);
  return out;
}

bool PcapWriter::Add(Endpoint from, Endpoint to, std::span<const std::uint8_t> payload, Clock::time_point when) {
  // The size is checked before locking, so a rejected payload neither uses an IP id nor touches
  // the file.
  if (payload.size() > kMaxUdpPayload) return false;
  std::lock_guard lock(mutex_);
  // The id is post-incremented even when the write fails. The first record gets 1, and the 16-bit
  // counter wraps from 65535 to 0.
  if (!WriteAll(Record(from, to, payload, when, nextIpId_++))) return false;
  // Counts only records that WriteAll fully wrote.
  ++records_;
  return true;
}

std::uint64_t PcapWriter::recordsWritten() const {
  std::lock_guard lock(mutex_);
  return records_;
}

bool PcapWriter::WriteAll(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried with the same bytes.
    if (n < 0 && errno == EINTR) continue;
    // Any other error, or a write of zero bytes, ends the attempt with false.
    if (n <= 0) return false;
    // After a partial write, only the unwritten tail is sent again.
    bytes = bytes.subspan(std::size_t(n));
  }
  return true;
}
